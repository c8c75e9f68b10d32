#pragma once
// The physics backend on Bullet: one btDiscreteDynamicsWorld (dynamic AABB tree broadphase,
// default collision configuration, sequential impulse solver) stepped once per fixed step by the
// frame loop, never by a clock of its own. The same backend runs in the window and headless.
//
// A step: push the poses of kinematic bodies and body-less volumes from their objects, move
// dynamic bodies whose objects code has moved, simulate `seconds`, write dynamic bodies back to
// their objects, then read the touching trigger pairs from the dispatcher's manifolds and hand
// them to the components (engine/physics/trigger_dispatch.h). Main thread only.
#include <cstddef>
#include <memory>

#include "platform/physics.h"

namespace unveil {

struct BulletScene;

class BulletPhysics final : public PhysicsBackend {
 public:
  BulletPhysics();
  /// Removes every body and volume from the simulation (their components read as outside it)
  /// and, if installed, uninstalls itself.
  ~BulletPhysics() override;
  BulletPhysics(const BulletPhysics&) = delete;
  BulletPhysics& operator=(const BulletPhysics&) = delete;

  /// Makes this the installed backend, adds its physics_step hook (once; other hooks stay) and
  /// adds the active bodies and volumes already in the scene. Call again after World::reset(),
  /// which clears the hooks.
  void install();

  void add_body(Rigidbody& body) override;
  void remove_body(Rigidbody& body) override;
  void add_collider(Collider& collider) override;
  void remove_collider(Collider& collider) override;
  void body_changed(Rigidbody& body) override;
  void add_force(Rigidbody& body, vec3 f, ForceMode mode, bool torque) override;
  vec3 velocity(const Rigidbody& body, bool angular) const override;
  void set_velocity(Rigidbody& body, vec3 v, bool angular) override;
  void step(float seconds) override;

  size_t body_count() const;
  size_t collider_count() const;

 private:
  std::unique_ptr<BulletScene> impl_;
  uint64_t step_hook_ = 0;  // this backend's entry in the world's physics_step slot
};

}  // namespace unveil
