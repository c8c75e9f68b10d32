#pragma once
// Rigid-body physics as components. A `Rigidbody` moves its object: kinematic bodies follow the
// object's placement (set by code and tweens), dynamic ones are moved by the simulation and write
// their world position and rotation back after every step. A `BoxCollider` belongs to the nearest
// Rigidbody on its object or an ancestor (none: a static volume that follows its object). Trigger
// colliders report every volume they touch to the enabled components of both objects
// (Component::on_trigger), when the contact begins and at every fixed step while it lasts, after
// the step has returned; a handler may destroy or switch off anything.
//
// What the simulation reads, and when:
// - Placement: kinematic bodies and volumes without a body take their object's world pose and world
//   scale at every step. A dynamic body keeps its own pose unless code changes its object's local
//   position or rotation, which moves the body there (velocities kept); a parent that moves does not
//   drag a dynamic body along.
// - Fields (`mass`, `drag`, `angular_drag`, `use_gravity`, `is_trigger`, `center`, `size`) are read
//   at every step.
// - Which body a volume belongs to is settled when the volume or a body enters the simulation;
//   moving a volume under another body later is not noticed until it is re-enabled.
// - Layers: a volume's layer is its object's layer (`Object::layer`); the solid volumes of one body
//   share the layer of its first one. Two kinematic or static solids never touch; a trigger touches
//   a volume only when at least one of the two has a body.
// - Mass properties come from every BoxCollider of the body, switched on or off: centre of mass at
//   their volume-weighted centre, inertia of solid boxes (a body with none: `mass` on each axis).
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

/// A collision volume. Switched off (component disabled or object inactive) it leaves the
/// simulation: nothing touches it and it reports nothing.
class Collider : public Component {
 public:
  bool is_trigger = false;
  /// The nearest Rigidbody on its object or an ancestor, or null for a static volume.
  Rigidbody* attached_rigidbody() const;
  /// Backend slot; 0 while the volume is not in the simulation.
  uint32_t backend_id = 0;

 protected:
  Collider() = default;
  Collider(const Collider& o) : Component(o), is_trigger(o.is_trigger) {}
  ~Collider() override;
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
  Rigidbody() = default;
  Rigidbody(const Rigidbody& o);
  ~Rigidbody() override;

  float mass = 1.0f;          ///< kilograms
  float drag = 0.0f;          ///< linear damping per second (0: none)
  float angular_drag = 0.05f; ///< angular damping per second
  bool use_gravity = true;

  bool is_kinematic() const { return kinematic_; }
  /// Kinematic bodies are held by their object; turning it off hands the body to gravity at once,
  /// at rest, so a force added right after acts on the falling body. Forces on a kinematic body
  /// are ignored.
  void set_kinematic(bool on);
  /// At the centre of mass, world axes. Continuous modes act over the next fixed step.
  void add_force(vec3 f, ForceMode mode = ForceMode::force);
  /// World axes. ForceMode::force gives Δω = I⁻¹·t·dt over the next step.
  void add_torque(vec3 t, ForceMode mode = ForceMode::force);
  /// Metres per second, world axes; zero while the body is not in the simulation.
  vec3 velocity() const;
  void set_velocity(vec3 v);
  /// Radians per second, world axes.
  vec3 angular_velocity() const;
  void set_angular_velocity(vec3 w);
  /// Radians per second; the simulation never lets the body turn faster (default 7).
  float max_angular_velocity() const { return max_angular_velocity_; }
  void set_max_angular_velocity(float radians_per_second);

  /// Backend slot; 0 while the body is not in the simulation.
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
/// Metres per second squared; (0, -9.81, 0) until set. Takes effect at the next step.
void set_gravity(vec3 g);
vec3 gravity();
/// Whether volumes on render/collision layers `a` and `b` touch each other (default: all do).
/// A layer outside 0..kLayerCount-1 is logged and ignored.
void set_layer_collision(int a, int b, bool collide);
bool layers_collide(int a, int b);
/// Bumped by every change of the layer table, so a backend can re-filter its pairs.
unsigned layer_table_version();
/// Default gravity, every layer touching every layer (tests and scene resets).
void reset_settings();
}  // namespace physics

/// What a physics backend provides; the engine installs one (Bullet in every build, headless too).
/// The components call it from their lifecycle steps and setters; `step` runs once per fixed step.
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

}  // namespace unveil
