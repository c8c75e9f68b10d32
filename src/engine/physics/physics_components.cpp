// The physics components and settings: thin forwards to the installed backend.
#include <array>
#include <bitset>
#include <string>

#include "engine/core/install.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/new_game.h"

namespace unveil {

namespace {
// Not owned: install_physics only stores the pointer. While it is null, the components forward
// nothing and read zero velocities.
PhysicsBackend* g_backend = nullptr;
vec3 g_gravity{0, -9.81f, 0};
// Row a, bit b: layers a and b touch. Kept symmetric.
std::array<std::bitset<physics::kLayerCount>, physics::kLayerCount> g_layers = [] {
  std::array<std::bitset<physics::kLayerCount>, physics::kLayerCount> t;
  for (auto& row : t) row.set();
  return t;
}();
// Changes along with the layer table, so code that remembers an older value can tell that pair
// decisions it cached are stale.
unsigned g_layer_version = 0;

bool valid_layer(int l) { return l >= 0 && l < physics::kLayerCount; }
}  // namespace

PhysicsBackend* physics_backend() { return g_backend; }
void install_physics(PhysicsBackend* backend) { g_backend = backend; }

namespace physics {
void set_gravity(vec3 g) { g_gravity = g; }
vec3 gravity() { return g_gravity; }

void set_layer_collision(int a, int b, bool collide) {
  if (!valid_layer(a) || !valid_layer(b)) {
    log_error("physics: no such layer in set_layer_collision(" + std::to_string(a) + ", " + std::to_string(b) + ")");
    return;
  }
  // A call that changes nothing leaves the version alone and so signals no change.
  if (g_layers[a][b] == collide) return;
  g_layers[a][b] = collide;
  g_layers[b][a] = collide;
  ++g_layer_version;
}

bool layers_collide(int a, int b) {
  // An unknown layer collides with everything instead of indexing outside the table.
  if (!valid_layer(a) || !valid_layer(b)) return true;
  return g_layers[a][b];
}

unsigned layer_table_version() { return g_layer_version; }

void reset_settings() {
  g_gravity = {0, -9.81f, 0};
  for (auto& row : g_layers) row.set();
  // Raised even if the table was already full, so a reset always reads as a change.
  ++g_layer_version;
}
}  // namespace physics

// ---------------------------------------------------------------------------------------------

Rigidbody* Collider::attached_rigidbody() const {
  // The search starts at the collider's own object, so a body there wins over one on an ancestor.
  for (Object* o = object(); o; o = o->parent())
    if (auto* rb = o->get_component<Rigidbody>()) return rb;
  return nullptr;
}

Collider::~Collider() {
  // A non-zero backend_id means the backend holds this volume, so one that never entered the
  // simulation is not removed from it.
  if (backend_id && g_backend) g_backend->remove_collider(*this);
}

void Collider::on_enable() {
  if (g_backend && !backend_id) g_backend->add_collider(*this);
}

void Collider::on_disable() {
  if (g_backend && backend_id) g_backend->remove_collider(*this);
}

// ---------------------------------------------------------------------------------------------

Rigidbody::Rigidbody(const Rigidbody& o)
    : Behaviour<Rigidbody>(o),
      mass(o.mass),
      drag(o.drag),
      angular_drag(o.angular_drag),
      use_gravity(o.use_gravity),
      kinematic_(o.kinematic_),
      max_angular_velocity_(o.max_angular_velocity_) {}

Rigidbody::~Rigidbody() {
  if (backend_id && g_backend) g_backend->remove_body(*this);
}

void Rigidbody::on_enable() {
  if (g_backend && !backend_id) g_backend->add_body(*this);
}

void Rigidbody::on_disable() {
  if (g_backend && backend_id) g_backend->remove_body(*this);
}

// The flag is stored before body_changed, so the backend already sees the new value when it looks
// at the body.
void Rigidbody::set_kinematic(bool on) {
  if (kinematic_ == on) return;
  kinematic_ = on;
  if (g_backend && backend_id) g_backend->body_changed(*this);
}

void Rigidbody::set_max_angular_velocity(float radians_per_second) {
  // Negative limits become 0, and so does NaN, because NaN > 0 is false.
  max_angular_velocity_ = radians_per_second > 0 ? radians_per_second : 0;
  if (g_backend && backend_id) g_backend->body_changed(*this);
}

void Rigidbody::add_force(vec3 f, ForceMode mode) {
  // A force on a kinematic body, or on one outside the simulation, is dropped and not kept for
  // later.
  if (g_backend && backend_id && !kinematic_) g_backend->add_force(*this, f, mode, false);
}

void Rigidbody::add_torque(vec3 t, ForceMode mode) {
  if (g_backend && backend_id && !kinematic_) g_backend->add_force(*this, t, mode, true);
}

vec3 Rigidbody::velocity() const { return g_backend && backend_id ? g_backend->velocity(*this, false) : vec3{}; }
vec3 Rigidbody::angular_velocity() const {
  return g_backend && backend_id ? g_backend->velocity(*this, true) : vec3{};
}
// Unlike add_force, this passes kinematic bodies on to the backend. Outside the simulation the
// value is lost, since nothing here stores it.
void Rigidbody::set_velocity(vec3 v) {
  if (g_backend && backend_id) g_backend->set_velocity(*this, v, false);
}
void Rigidbody::set_angular_velocity(vec3 w) {
  if (g_backend && backend_id) g_backend->set_velocity(*this, w, true);
}

namespace {
// Registers the reset during static initialisation; the constant only gives the call a place to
// run.
[[maybe_unused]] const bool kNewGame = on_new_game([] { physics::reset_settings(); });
}  // namespace

}  // namespace unveil
