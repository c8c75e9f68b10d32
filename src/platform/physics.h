#pragma once
// Rigid-body physics as components. A `Rigidbody` moves its object: kinematic bodies follow the
// object's placement (set by code and tweens), dynamic ones are moved by the simulation and write
// their pose back after every step. A `BoxCollider` belongs to the nearest Rigidbody on its object
// or an ancestor (none: a static volume that follows its object). Trigger colliders report every
// volume they touch to the components of both objects (Component::on_trigger), when the contact
// begins and at every fixed step while it lasts, after the step has returned.
#include <cstdint>

#include "platform/math.h"
#include "platform/scene.h"

namespace unveil {

class Rigidbody;

/// How a force or torque is applied (all in world axes).
enum class ForceMode {
  force,            ///< continuous: applied over one fixed step, scaled by mass (torque: by inertia)
  acceleration,     ///< continuous, ignoring mass
  impulse,          ///< at once, scaled by mass
  velocity_change,  ///< at once, ignoring mass
};

class Collider : public Component {
 public:
  bool is_trigger = false;
  /// The body this volume belongs to, or null for a static volume.
  Rigidbody* attached_rigidbody() const;
  /// Backend slot; 0 while the volume is not in the simulation.
  uint32_t backend_id = 0;

 protected:
  Collider() = default;
  Collider(const Collider& o) : Component(o), is_trigger(o.is_trigger) {}
  void on_enable() override;
  void on_disable() override;
};

/// A box volume: `size` and `center` in the object's local units (its world scale applies).
class BoxCollider : public Behaviour<BoxCollider, Collider> {
 public:
  vec3 center;
  vec3 size = vec3::one();
};

class Rigidbody : public Behaviour<Rigidbody> {
 public:
  float mass = 1.0f;
  float drag = 0.0f;
  float angular_drag = 0.05f;
  bool use_gravity = true;

  bool is_kinematic() const { return kinematic_; }
  /// Kinematic bodies are held by their object; turning it off hands the body to gravity.
  void set_kinematic(bool on);
  void add_force(vec3 f, ForceMode mode = ForceMode::force);
  void add_torque(vec3 t, ForceMode mode = ForceMode::force);
  vec3 velocity() const;
  void set_velocity(vec3 v);
  /// Radians per second, world axes.
  vec3 angular_velocity() const;
  void set_angular_velocity(vec3 w);
  float max_angular_velocity() const { return max_angular_velocity_; }
  void set_max_angular_velocity(float radians_per_second);

  uint32_t backend_id = 0;

 protected:
  void on_enable() override;
  void on_disable() override;

 private:
  bool kinematic_ = false;
  float max_angular_velocity_ = 7.0f;
};

namespace physics {
inline constexpr int kLayerCount = 32;
void set_gravity(vec3 g);
vec3 gravity();
/// Whether volumes on render/collision layers `a` and `b` touch each other (default: all do).
void set_layer_collision(int a, int b, bool collide);
bool layers_collide(int a, int b);
}  // namespace physics

/// What a physics backend provides; the engine installs one (Bullet in every build).
class PhysicsBackend {
 public:
  virtual ~PhysicsBackend() = default;
  virtual void add_body(Rigidbody& body) = 0;
  virtual void remove_body(Rigidbody& body) = 0;
  virtual void add_collider(Collider& collider) = 0;
  virtual void remove_collider(Collider& collider) = 0;
  virtual void body_changed(Rigidbody& body) = 0;  ///< kinematic flag, mass, limits
  virtual void add_force(Rigidbody& body, vec3 f, ForceMode mode, bool torque) = 0;
  virtual vec3 velocity(const Rigidbody& body, bool angular) const = 0;
  virtual void set_velocity(Rigidbody& body, vec3 v, bool angular) = 0;
  /// One fixed step; dispatches trigger contacts before returning.
  virtual void step(float seconds) = 0;
};
PhysicsBackend* physics_backend();
void install_physics(PhysicsBackend* backend);

}  // namespace unveil
