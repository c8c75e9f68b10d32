// Bodies of the Bullet backend: their mass, shape and pose, before and after a step.
#include <cmath>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/bullet_scene.h"
#include "engine/physics/mass_properties.h"

namespace unveil {

namespace {
// Per-second drag as Bullet's damping, which scales velocity by (1 - d)^dt.
btScalar damping(float per_second) { return per_second > 0 ? btScalar(1) - std::exp(-per_second) : 0; }

bool same(quat a, quat b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }
}  // namespace

uint32_t BulletScene::find_owner(const Collider& c) {
  for (Object* o = c.object(); o; o = o->parent()) {
    auto* rb = o->get_component<Rigidbody>();
    if (!rb || !rb->backend_id) continue;
    Body* b = body(rb->backend_id);
    if (b && b->comp.get() == rb) return rb->backend_id;
  }
  return 0;
}

btTransform BulletScene::transform_from_object(const Body& b) const {
  const Object& o = *b.comp->object();
  quat r = o.rotation();
  return to_bt(o.position() + r * b.com, r);
}

void BulletScene::remember_placement(Body& b) {
  const Object& o = *b.comp->object();
  b.written_position = o.local_position();
  b.written_rotation = o.local_rotation();
}

namespace {
Filter body_filter(const BulletScene::Body& b) { return b.kinematic ? kStaticSolid : kDynamicSolid; }

int body_layer(BulletScene& s, const BulletScene::Body& b) {
  if (!b.solids.empty())
    if (BulletScene::Volume* v = s.volume(b.solids.front()); v && v->comp) return v->comp->object()->layer();
  return b.comp->object()->layer();
}
}  // namespace

// A body without solid volumes has nothing to touch: it stays out of the broadphase, where a
// falling one would cost a tree query at every step, and is integrated on its own.
void BulletScene::place_body(Body& b, uint32_t id) {
  drop_from_group(b);
  if (b.in_world) world.removeRigidBody(b.rb.get());
  b.filter = body_filter(b);
  b.layer = body_layer(*this, b);
  tag_object(*b.rb, b.layer, id, 0);
  b.in_world = !b.solids.empty();
  if (b.in_world) world.addRigidBody(b.rb.get(), b.filter.group, b.filter.mask);
}

bool BulletScene::needs_placing(Body& b) {
  if (b.in_world == b.solids.empty()) return true;
  return b.in_world && (body_filter(b) != b.filter || body_layer(*this, b) != b.layer);
}

void BulletScene::set_activation(Body& b) {
  if (b.kinematic) {
    b.rb->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    b.rb->forceActivationState(ACTIVE_TAG);
    b.rb->setDeactivationTime(0);
  }
}

void BulletScene::update_gravity(Body& b) {
  vec3 g = (b.kinematic || !b.comp->use_gravity) ? vec3{} : physics::gravity();
  if (g == b.gravity) return;
  b.gravity = g;
  b.rb->setGravity(to_bt(g));
  if (!b.kinematic) b.rb->activate();
}

void BulletScene::apply_mass(Body& b) {
  btRigidBody& rb = *b.rb;
  int flags = rb.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_STATIC_OBJECT);
  if (b.kinematic) {
    rb.setMassProps(0, btVector3(0, 0, 0));
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;  // not static: it moves, and stays in the body list
  } else {
    rb.setMassProps(b.mass, to_bt(b.inertia));
  }
  rb.setCollisionFlags(flags);
  rb.updateInertiaTensor();
  b.gravity = {1e30f, 0, 0};  // Bullet's gravity force depends on the mass: set it again
  update_gravity(b);
}

bool BulletScene::read_fields(Body& b) {
  Rigidbody* c = b.comp.get();
  if (!c) return false;
  float mass = c->mass > 1e-4f ? c->mass : 1e-4f;
  if (mass != b.mass) {
    b.mass = mass;
    b.shape_dirty = true;
  }
  if (c->drag != b.drag || c->angular_drag != b.angular_drag) {
    b.drag = c->drag;
    b.angular_drag = c->angular_drag;
    b.rb->setDamping(damping(b.drag), damping(b.angular_drag));
  }
  b.rb->max_angular_speed = c->max_angular_velocity();
  update_gravity(b);
  return true;
}

// Every BoxCollider of the body, switched on or off, placed in the body's frame.
void BulletScene::collect_boxes(const Object& o, const Object& frame) {
  for (size_t i = 0; i < o.component_count(); ++i)
    if (auto* box = component_cast<BoxCollider>(o.component(i))) boxes.push_back(box_in_frame(*box, frame));
  for (size_t i = 0; i < o.child_count(); ++i) {
    const Object& ch = *o.child(i);
    if (!ch.get_component<Rigidbody>()) collect_boxes(ch, frame);
  }
}

void BulletScene::refresh_shape(Body& b, uint32_t id, bool placed) {
  const Object& o = *b.comp->object();
  boxes.clear();
  collect_boxes(o, o);
  MassProperties mp = box_mass_properties(boxes, b.mass);

  // The object stays where it is while the centre of mass moves under it.
  btTransform t = b.rb->getWorldTransform();
  btVector3 origin = t.getOrigin() - t.getBasis() * to_bt(b.com);
  b.com = mp.center_of_mass;
  b.inertia = mp.inertia;
  t.setOrigin(origin + t.getBasis() * to_bt(b.com));
  b.rb->setWorldTransform(t);
  b.rb->setInterpolationWorldTransform(t);

  btCompoundShape& shape = *b.shape;
  while (shape.getNumChildShapes() > 0) shape.removeChildShapeByIndex(shape.getNumChildShapes() - 1);
  b.solid_places.clear();
  for (uint32_t vid : b.solids) {
    Volume& v = *volume(vid);
    BoxPlacement p = box_in_frame(*v.box, o);
    b.solid_places.push_back(p);
    give_extents(v, p.half_extents);
    shape.addChildShape(to_bt(p.center - b.com, p.rotation), v.shape.get());
  }
  apply_mass(b);
  b.shape_dirty = false;
  if (placed && needs_placing(b)) place_body(b, id);
}

void BulletScene::sync_body(Body& b, uint32_t id) {
  if (!read_fields(b)) return;
  const Object& o = *b.comp->object();
  for (size_t i = 0; i < b.solids.size() && !b.shape_dirty; ++i) {
    Volume* v = volume(b.solids[i]);
    if (i >= b.solid_places.size() || !v || !(box_in_frame(*v->box, o) == b.solid_places[i])) b.shape_dirty = true;
  }
  if (b.shape_dirty) {
    drop_from_group(b);
    refresh_shape(b, id);
  }
  if (b.kinematic && carry(b)) return;
  if (needs_placing(b)) place_body(b, id);

  if (b.kinematic) {
    b.rb->setWorldTransform(transform_from_object(b));
  } else if (!(o.local_position() == b.written_position) || !same(o.local_rotation(), b.written_rotation)) {
    // Code placed the object: the body jumps there and keeps its velocities.
    btTransform t = transform_from_object(b);
    b.rb->setWorldTransform(t);
    b.rb->setInterpolationWorldTransform(t);
    b.rb->updateInertiaTensor();
    b.rb->activate(true);
    remember_placement(b);
  }
}

// Gravity, damping, forces, the angular limit, then the pose: what the world does for a body
// that touches nothing.
void BulletScene::integrate_free(Body& b, btScalar dt) {
  btRigidBody& rb = *b.rb;
  rb.applyGravity();
  rb.applyDamping(dt);
  rb.integrateVelocities(dt);
  btVector3 w = rb.getAngularVelocity();
  btScalar limit = b.rb->max_angular_speed;
  if (w.length2() > limit * limit) rb.setAngularVelocity(w * (limit / w.length()));
  btTransform t;
  rb.predictIntegratedTransform(dt, t);
  rb.proceedToTransform(t);
  rb.clearForces();
}

void BulletScene::write_back(Body& b) {
  Rigidbody* c = b.comp.get();
  if (!c) return;
  Object& o = *c->object();
  const btTransform& t = b.rb->getWorldTransform();
  quat r = from_bt(t.getRotation());
  o.set_rotation(r);
  o.set_position(from_bt(t.getOrigin()) - r * b.com);
  remember_placement(b);
}

}  // namespace unveil
