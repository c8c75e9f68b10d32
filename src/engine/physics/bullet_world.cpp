/*
 * Connects rigidbody and collider components to a BulletScene and runs its fixed step from the
 * world's physics hook. Components carry their slot's id in backend_id, 0 meaning not simulated,
 * and the calls here look records up by it. Adding a collider only queues it; its owner and place
 * are settled when the next step begins. A step then copies objects into Bullet, simulates, writes
 * dynamic poses back and last hands out trigger contacts.
 */
#include "engine/physics/bullet_world.h"

#include <string>
#include <vector>

#include "engine/core/install.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/bullet_scene.h"
#include "platform/log.h"

namespace unveil {

namespace {
// The physics_step hook; a named type so the destructor can tell whether the hook is still ours.
struct StepHook {
  BulletPhysics* self;
  void operator()(float seconds) const { self->step(seconds); }
};
}  // namespace

BulletPhysics::BulletPhysics() : impl_(std::make_unique<BulletScene>()) {}

// The scene is a member and goes after this body has run, so no step can reach it by then; its
// destructor zeroes the components' ids.
BulletPhysics::~BulletPhysics() {
  if (physics_backend() == this) install_physics(nullptr);
  World::get().hooks().physics_step.remove(step_hook_);
}

// A repeated call replaces the hook and skips components that already have an id. Bodies and
// colliders may come in either order, since volumes look for their owner at the next step.
void BulletPhysics::install() {
  install_physics(this);
  auto& slot = World::get().hooks().physics_step;
  slot.remove(step_hook_);
  step_hook_ = slot.add(StepHook{this});
  std::vector<Rigidbody*> rbs;
  std::vector<Collider*> cols;
  for (Object* root : scene_roots()) {
    root->get_components_in_children(rbs);
    root->get_components_in_children(cols);
  }
  for (Rigidbody* rb : rbs)
    if (rb->is_active_and_enabled() && !rb->backend_id) add_body(*rb);
  for (Collider* c : cols)
    if (c->is_active_and_enabled() && !c->backend_id) add_collider(*c);
}

size_t BulletPhysics::body_count() const { return impl_->live_bodies; }
size_t BulletPhysics::collider_count() const { return impl_->live_volumes; }

void BulletPhysics::add_body(Rigidbody& rb) {
  if (rb.backend_id || !rb.object()) return;
  BulletScene& s = *impl_;
  uint32_t id = s.alloc_body();
  auto b = std::make_unique<BulletScene::Body>();
  b->comp = Ref<Rigidbody>(&rb);
  b->shape = std::make_unique<btCompoundShape>(false);
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b->shape.get(), btVector3(0, 0, 0));
  b->rb = std::make_unique<SimBody>(info);
  b->rb->setFlags(b->rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b->kinematic = rb.is_kinematic();
  // Placed with the com of the moment; refresh_shape takes that off again and adds the new one. An
  // unrotated object at x = 2 whose mass centre lies at 0.5 ends with its body at 2.5.
  btTransform t = s.transform_from_object(*b);
  b->rb->setWorldTransform(t);
  b->rb->setInterpolationWorldTransform(t);
  s.remember_placement(*b);
  rb.backend_id = id;
  s.read_fields(*b);
  s.refresh_shape(*b, id, false);
  s.set_activation(*b);
  s.place_body(*b, id);
  s.bodies[id - 1] = std::move(b);
  ++s.live_bodies;
  // Volumes already homed alone or with a body further up may now have this one as their nearest.
  s.resolve_all = true;
}

void BulletPhysics::remove_body(Rigidbody& rb) {
  BulletScene& s = *impl_;
  uint32_t id = rb.backend_id;
  rb.backend_id = 0;
  BulletScene::Body* b = s.body(id);
  // The slot may hold another component's body by now, so a stale id must not remove it.
  if (!b || b->comp.id() != rb.handle_id()) return;
  s.drop_from_group(*b);
  const std::vector<uint32_t> members = b->members;  // unhome edits the list
  for (uint32_t vid : members) {
    BulletScene::Volume* v = s.volume(vid);
    if (v && v->homed && v->body == id) {
      // Needs the body still in its slot, to take the shape out of its compound. At the next step
      // the volume goes to a body further up, or stands alone.
      s.unhome(*v, vid);
      s.unhomed.push_back(vid);
    }
  }
  if (b->in_world) s.world.removeRigidBody(b->rb.get());
  s.bodies[id - 1].reset();
  s.free_bodies.push_back(id);
  --s.live_bodies;
}

void BulletPhysics::add_collider(Collider& c) {
  if (c.backend_id || !c.object()) return;
  auto* box = component_cast<BoxCollider>(static_cast<const Component*>(&c));
  if (!box) {
    log_warning_once("physics: only box volumes are simulated; a volume on \"" + c.object()->name() + "\" is ignored");
    return;
  }
  BulletScene& s = *impl_;
  uint32_t id = s.alloc_volume();
  auto v = std::make_unique<BulletScene::Volume>();
  v->comp = Ref<Collider>(&c);
  v->box = box;
  v->shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
  // volume_at reads this index to name the volume behind a compound child's contact.
  v->shape->setUserIndex(static_cast<int>(id));
  s.volumes[id - 1] = std::move(v);
  c.backend_id = id;
  s.unhomed.push_back(id);
  ++s.live_volumes;
}

void BulletPhysics::remove_collider(Collider& c) {
  BulletScene& s = *impl_;
  uint32_t id = c.backend_id;
  c.backend_id = 0;
  BulletScene::Volume* v = s.volume(id);
  if (!v || v->comp.id() != c.handle_id()) return;
  // Before the reset: the world or a compound still points at the volume's shape.
  s.unhome(*v, id);
  s.volumes[id - 1].reset();
  s.free_volumes.push_back(id);
  --s.live_volumes;
}

void BulletPhysics::body_changed(Rigidbody& rb) {
  BulletScene& s = *impl_;
  uint32_t id = rb.backend_id;
  BulletScene::Body* b = s.body(id);
  if (!b) return;
  b->rb->max_angular_speed = rb.max_angular_velocity();
  if (rb.is_kinematic() == b->kinematic) return;
  // Kinematic <-> dynamic: out of the world, new flags and mass, at rest where its object is, back in.
  s.drop_from_group(*b);
  if (b->in_world) s.world.removeRigidBody(b->rb.get());
  b->in_world = false;
  // Set before read_fields and refresh_shape, as gravity and mass both depend on it.
  b->kinematic = rb.is_kinematic();
  b->rb->setLinearVelocity(btVector3(0, 0, 0));
  b->rb->setAngularVelocity(btVector3(0, 0, 0));
  b->rb->clearForces();
  btTransform t = s.transform_from_object(*b);
  b->rb->setWorldTransform(t);
  b->rb->setInterpolationWorldTransform(t);
  s.remember_placement(*b);
  s.read_fields(*b);
  s.refresh_shape(*b, id, false);
  s.set_activation(*b);
  s.place_body(*b, id);
  if (!b->kinematic) b->rb->activate(true);
}

// Force and acceleration add up until the step applies them; impulse and velocity_change alter the
// velocity at once. Kinematic bodies ignore all four.
void BulletPhysics::add_force(Rigidbody& rb, vec3 f, ForceMode mode, bool torque) {
  BulletScene::Body* b = impl_->body(rb.backend_id);
  if (!b || b->kinematic) return;
  btRigidBody& body = *b->rb;
  btVector3 v = to_bt(f);
  body.activate(true);
  switch (mode) {
    case ForceMode::force:
      torque ? body.applyTorque(v) : body.applyCentralForce(v);
      break;
    case ForceMode::acceleration:
      if (torque) {
        // The torque that gives this angular acceleration: I_world · a.
        const btMatrix3x3& r = body.getWorldTransform().getBasis();
        // The inertia is diagonal only in the body's frame, so a is turned into it, scaled and
        // turned back. Unrotated, inertia (2, 1, 1) and a = (3, 0, 0) give a torque of (6, 0, 0).
        body.applyTorque(r * ((r.transpose() * v) * to_bt(b->inertia)));
      } else {
        body.applyCentralForce(v * b->mass);
      }
      break;
    case ForceMode::impulse:
      torque ? body.applyTorqueImpulse(v) : body.applyCentralImpulse(v);
      break;
    case ForceMode::velocity_change:
      torque ? body.setAngularVelocity(body.getAngularVelocity() + v) : body.setLinearVelocity(body.getLinearVelocity() + v);
      break;
  }
}

vec3 BulletPhysics::velocity(const Rigidbody& rb, bool angular) const {
  const BulletScene::Body* b = impl_->body(rb.backend_id);
  if (!b) return {};
  return from_bt(angular ? b->rb->getAngularVelocity() : b->rb->getLinearVelocity());
}

void BulletPhysics::set_velocity(Rigidbody& rb, vec3 v, bool angular) {
  BulletScene::Body* b = impl_->body(rb.backend_id);
  if (!b || b->kinematic) return;
  angular ? b->rb->setAngularVelocity(to_bt(v)) : b->rb->setLinearVelocity(to_bt(v));
  b->rb->activate(true);
}

void BulletPhysics::step(float seconds) {
  BulletScene& s = *impl_;
  // Written this way round so that NaN returns too.
  if (!(seconds > 0)) return;
  if (s.layer_version != physics::layer_table_version()) {
    s.layer_version = physics::layer_table_version();
    s.refilter_all();
  }
  // Order matters: sync_body builds compounds from the settled solids and carry reads the
  // parent_ok that check_groups sets. push_groups follows, once membership is final and the stale
  // bounds are known.
  s.settle_volumes();
  s.check_groups();
  for (uint32_t id = 1; id <= s.bodies.size(); ++id)
    if (BulletScene::Body* b = s.body(id)) s.sync_body(*b, id);
  s.push_groups();
  for (auto& v : s.volumes) {
    if (!v || !v->in_world || !v->comp) continue;
    if (v->comp->object()->layer() != v->layer) s.place_standalone(*v, v->comp->backend_id);
    s.push_standalone(*v);
  }

  // With zero substeps allowed, Bullet takes one step of the full length and keeps no remainder.
  s.world.stepSimulation(seconds, 0, seconds);
  for (auto& b : s.bodies)
    if (b && !b->in_world && !b->kinematic) s.integrate_free(*b, seconds);

  // Before the contacts go out, so that their handlers find objects at this step's poses.
  for (auto& b : s.bodies)
    if (b && !b->kinematic) s.write_back(*b);
  s.collect_contacts();
  std::vector<TriggerContact> batch;
  // Dispatch walks a local list, so a handler that leads back into s.contacts cannot change it
  // midway.
  batch.swap(s.contacts);
  dispatch_trigger_contacts(batch);
  batch.clear();
  if (s.contacts.empty()) s.contacts.swap(batch);  // keep the capacity for the next step
}

}  // namespace unveil
