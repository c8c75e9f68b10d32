#include "engine/physics/bullet_world.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_set>
#include <vector>

#include "engine/core/world.h"
#include "engine/physics/box_placement.h"
#include "engine/physics/bullet_convert.h"
#include "engine/physics/mass_properties.h"
#include "engine/physics/pair_filter.h"
#include "engine/physics/sim_world.h"
#include "engine/physics/trigger_dispatch.h"
#include "platform/log.h"

namespace unveil {

namespace {

struct Filter {
  int group = 0, mask = 0;
  bool operator==(const Filter&) const = default;
};

// Kinematic and static solids share Bullet's static group and skip each other; triggers use the
// sensor group with a full mask, or a kinematic trigger would never see kinematic boxes.
constexpr Filter kStaticSolid{btBroadphaseProxy::StaticFilter, btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter};
constexpr Filter kDynamicSolid{btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter};
constexpr Filter kTrigger{btBroadphaseProxy::SensorTrigger, btBroadphaseProxy::AllFilter};

// Per-second drag as Bullet's damping, which scales velocity by (1 - d)^dt.
btScalar damping(float per_second) { return per_second > 0 ? btScalar(1) - std::exp(-per_second) : 0; }

bool same(quat a, quat b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

void set_half_extents(btBoxShape& box, vec3 h) {
  h = {std::max(h.x, 1e-4f), std::max(h.y, 1e-4f), std::max(h.z, 1e-4f)};
  // Bullet keeps the margin inside the box; a thin box needs a thinner margin.
  float margin = std::clamp(0.2f * std::min({h.x, h.y, h.z}), 1e-5f, 0.04f);
  box.setMargin(margin);
  box.setImplicitShapeDimensions(to_bt(h) - btVector3(margin, margin, margin));
}

// The physics_step hook; a named type so the destructor can tell whether the hook is still ours.
struct StepHook {
  BulletPhysics* self;
  void operator()(float seconds) const { self->step(seconds); }
};

}  // namespace

struct BulletPhysics::Impl {
  struct Body {
    Ref<Rigidbody> comp;
    std::unique_ptr<btCompoundShape> shape;
    std::unique_ptr<SimBody> rb;
    std::vector<uint32_t> solids;            // compound child i is volume solids[i] (once refreshed)
    std::vector<BoxPlacement> solid_places;  // as given to the compound, in the body's frame
    vec3 com;                                // centre of mass in the body's frame
    vec3 inertia;
    bool kinematic = true;
    bool in_world = false;  // in Bullet's world; a body without solid volumes stays out (see integrate_free)
    bool shape_dirty = true;
    Filter filter;
    int layer = 0;
    vec3 written_position;  // local placement as last written back: a difference means code moved it
    quat written_rotation;
    float mass = 1, drag = -1, angular_drag = -1;
    vec3 gravity{1e30f, 0, 0};
  };
  struct Volume {
    Ref<Collider> comp;
    const BoxCollider* box = nullptr;
    uint32_t body = 0;  // owner; 0 for a volume without a body
    bool homed = false;
    bool trigger = false;
    std::unique_ptr<btBoxShape> shape;
    std::unique_ptr<btCollisionObject> object;  // standalone volume: any trigger, a solid without body
    bool in_world = false;
    Filter filter;
    int layer = 0;
    vec3 half_extents{-1, -1, -1};  // as given to `shape`
  };

  // Declaration order is destruction order in reverse: the world goes before what it uses.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  PairFilter pair_filter;
  SimWorld world{&dispatcher, &broadphase, &solver, &config};

  std::vector<std::unique_ptr<Body>> bodies;
  std::vector<uint32_t> free_bodies;
  std::vector<std::unique_ptr<Volume>> volumes;
  std::vector<uint32_t> free_volumes;
  std::vector<uint32_t> unhomed;  // volumes waiting for their place, settled at the next step
  bool resolve_all = false;       // a body arrived: every volume may belong to it
  unsigned layer_version = 0;
  size_t live_bodies = 0, live_volumes = 0;

  std::vector<TriggerContact> contacts;
  std::unordered_set<uint64_t> seen;
  std::vector<BoxPlacement> boxes;

  Impl() {
    world.getPairCache()->setOverlapFilterCallback(&pair_filter);
    world.setGravity(btVector3(0, 0, 0));  // each body carries its own (see update_gravity)
    layer_version = physics::layer_table_version();
    // Fatten moving leaves along their motion: the turning ring then re-enters the tree every few
    // steps instead of at every one.
    broadphase.setVelocityPrediction(0.5f);
  }

  Body* body(uint32_t id) { return id && id <= bodies.size() ? bodies[id - 1].get() : nullptr; }
  Volume* volume(uint32_t id) { return id && id <= volumes.size() ? volumes[id - 1].get() : nullptr; }
  const Body* body(uint32_t id) const { return id && id <= bodies.size() ? bodies[id - 1].get() : nullptr; }

  uint32_t alloc_body() {
    if (!free_bodies.empty()) {
      uint32_t id = free_bodies.back();
      free_bodies.pop_back();
      return id;
    }
    bodies.emplace_back();
    return static_cast<uint32_t>(bodies.size());
  }
  uint32_t alloc_volume() {
    if (!free_volumes.empty()) {
      uint32_t id = free_volumes.back();
      free_volumes.pop_back();
      return id;
    }
    volumes.emplace_back();
    return static_cast<uint32_t>(volumes.size());
  }

  /// The nearest body of ours on the volume's object or an ancestor; 0 when none.
  uint32_t find_owner(const Collider& c) {
    for (Object* o = c.object(); o; o = o->parent()) {
      auto* rb = o->get_component<Rigidbody>();
      if (!rb || !rb->backend_id) continue;
      Body* b = body(rb->backend_id);
      if (b && b->comp.get() == rb) return rb->backend_id;
    }
    return 0;
  }

  // --- bodies -------------------------------------------------------------------------------

  btTransform transform_from_object(const Body& b) const {
    const Object& o = *b.comp->object();
    quat r = o.rotation();
    return to_bt(o.position() + r * b.com, r);
  }

  void remember_placement(Body& b) {
    const Object& o = *b.comp->object();
    b.written_position = o.local_position();
    b.written_rotation = o.local_rotation();
  }

  Filter body_filter(const Body& b) const { return b.kinematic ? kStaticSolid : kDynamicSolid; }

  int body_layer(const Body& b) {
    if (!b.solids.empty())
      if (Volume* v = volume(b.solids.front()); v && v->comp) return v->comp->object()->layer();
    return b.comp->object()->layer();
  }

  /// (Re)adds the body with its current filter and layer. A body without solid volumes has
  /// nothing to touch: it stays out of the broadphase, where a falling one would cost a tree query
  /// at every step, and is integrated on its own.
  void place_body(Body& b, uint32_t id) {
    if (b.in_world) world.removeRigidBody(b.rb.get());
    b.filter = body_filter(b);
    b.layer = body_layer(b);
    tag_object(*b.rb, b.layer, id, 0);
    b.in_world = !b.solids.empty();
    if (b.in_world) world.addRigidBody(b.rb.get(), b.filter.group, b.filter.mask);
  }

  bool needs_placing(Body& b) {
    return b.in_world == b.solids.empty() || (b.in_world && (body_filter(b) != b.filter || body_layer(b) != b.layer));
  }

  /// One step of a body outside the world, in the world's order: gravity, damping, forces, the
  /// angular limit, then the pose.
  void integrate_free(Body& b, btScalar dt) {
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

  void set_activation(Body& b) {
    if (b.kinematic) {
      b.rb->forceActivationState(DISABLE_DEACTIVATION);
    } else {
      b.rb->forceActivationState(ACTIVE_TAG);
      b.rb->setDeactivationTime(0);
    }
  }

  void update_gravity(Body& b) {
    vec3 g = (b.kinematic || !b.comp->use_gravity) ? vec3{} : physics::gravity();
    if (g == b.gravity) return;
    b.gravity = g;
    b.rb->setGravity(to_bt(g));
    if (!b.kinematic) b.rb->activate();
  }

  void apply_mass(Body& b) {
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
    b.gravity = {1e30f, 0, 0};  // setGravity depends on the mass: set it again
    update_gravity(b);
  }

  /// Reads the component's fields; returns false when the component is gone.
  bool read_fields(Body& b) {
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

  /// Every BoxCollider of the body, switched on or off, placed in the body's frame.
  void collect_boxes(const Object& o, const Object& frame) {
    for (size_t i = 0; i < o.component_count(); ++i)
      if (auto* box = dynamic_cast<const BoxCollider*>(o.component(i))) boxes.push_back(box_in_frame(*box, frame));
    for (size_t i = 0; i < o.child_count(); ++i) {
      const Object& ch = *o.child(i);
      if (!ch.get_component<Rigidbody>()) collect_boxes(ch, frame);
    }
  }

  /// Mass properties and the compound of solids from the volumes as they are now.
  void refresh_shape(Body& b, uint32_t id, bool placed = true) {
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

  void sync_body(Body& b, uint32_t id) {
    if (!read_fields(b)) return;
    const Object& o = *b.comp->object();
    for (size_t i = 0; i < b.solids.size() && !b.shape_dirty; ++i) {
      Volume* v = volume(b.solids[i]);
      if (i >= b.solid_places.size() || !v || !(box_in_frame(*v->box, o) == b.solid_places[i])) b.shape_dirty = true;
    }
    if (b.shape_dirty) refresh_shape(b, id);
    else if (needs_placing(b)) place_body(b, id);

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

  void write_back(Body& b) {
    Rigidbody* c = b.comp.get();
    if (!c) return;
    Object& o = *c->object();
    const btTransform& t = b.rb->getWorldTransform();
    quat r = from_bt(t.getRotation());
    o.set_rotation(r);
    o.set_position(from_bt(t.getOrigin()) - r * b.com);
    remember_placement(b);
  }

  // --- volumes ------------------------------------------------------------------------------

  void give_extents(Volume& v, vec3 h) {
    if (h == v.half_extents) return;
    v.half_extents = h;
    set_half_extents(*v.shape, h);
  }

  void push_standalone(Volume& v) {
    BoxPlacement p = box_in_world(*v.box);
    give_extents(v, p.half_extents);
    v.object->setWorldTransform(to_bt(p.center, p.rotation));
  }

  void place_standalone(Volume& v, uint32_t id) {
    if (v.in_world) world.removeCollisionObject(v.object.get());
    v.layer = v.comp->object()->layer();
    v.filter = v.trigger ? kTrigger : kStaticSolid;
    tag_object(*v.object, v.layer, v.body, id);
    world.addCollisionObject(v.object.get(), v.filter.group, v.filter.mask);
    v.in_world = true;
  }

  void home(Volume& v, uint32_t id, uint32_t owner) {
    v.body = owner;
    v.trigger = v.comp->is_trigger;
    if (v.trigger || owner == 0) {
      if (!v.object) {
        v.object = std::make_unique<btCollisionObject>();
        v.object->setCollisionShape(v.shape.get());
      }
      v.object->setCollisionFlags(v.trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE | btCollisionObject::CF_KINEMATIC_OBJECT
                                            : btCollisionObject::CF_STATIC_OBJECT);
      v.object->forceActivationState(DISABLE_DEACTIVATION);
      push_standalone(v);
      place_standalone(v, id);
    } else {
      Body& b = *body(owner);
      b.solids.push_back(id);
      b.shape_dirty = true;
    }
    v.homed = true;
  }

  void unhome(Volume& v, uint32_t id) {
    if (!v.homed) return;
    if (v.in_world) world.removeCollisionObject(v.object.get());
    v.in_world = false;
    if (!v.object) {
      if (Body* b = body(v.body)) {
        // Out of the compound now: the shape may be freed before the next refresh.
        b->shape->removeChildShape(v.shape.get());
        std::erase(b->solids, id);
        b->shape_dirty = true;
      }
    }
    v.homed = false;
    v.body = 0;
  }

  /// Settles volumes that wait for a place, and moves any whose owner or trigger flag changed.
  void settle_volumes() {
    if (resolve_all) {
      for (uint32_t id = 1; id <= volumes.size(); ++id) {
        Volume* v = volume(id);
        if (!v || !v->comp) continue;
        uint32_t owner = find_owner(*v->comp);
        if (v->homed && owner == v->body && v->trigger == v->comp->is_trigger) continue;
        unhome(*v, id);
        home(*v, id, owner);
      }
      resolve_all = false;
      unhomed.clear();
      return;
    }
    for (uint32_t id : unhomed)
      if (Volume* v = volume(id); v && v->comp && !v->homed) home(*v, id, find_owner(*v->comp));
    unhomed.clear();
    for (uint32_t id = 1; id <= volumes.size(); ++id) {
      Volume* v = volume(id);
      if (!v || !v->homed) continue;
      Collider* c = v->comp.get();
      if (c && c->is_trigger != v->trigger) {
        uint32_t owner = v->body;
        unhome(*v, id);
        home(*v, id, owner);
      }
    }
  }

  void refilter_all() {
    for (uint32_t id = 1; id <= bodies.size(); ++id)
      if (Body* b = body(id)) place_body(*b, id);
    for (uint32_t id = 1; id <= volumes.size(); ++id)
      if (Volume* v = volume(id); v && v->in_world) place_standalone(*v, id);
  }

  // --- contacts -----------------------------------------------------------------------------

  /// The volume of `o` that a contact point with child index `index` names; 0 when none.
  static uint32_t volume_at(const btCollisionObject& o, int index) {
    if (int id = o.getUserIndex3(); id > 0) return static_cast<uint32_t>(id);
    const btCollisionShape* s = o.getCollisionShape();
    if (!s || !s->isCompound()) return 0;
    auto* cs = static_cast<const btCompoundShape*>(s);
    if (index < 0 || index >= cs->getNumChildShapes()) index = cs->getNumChildShapes() == 1 ? 0 : -1;
    if (index < 0) return 0;
    int id = cs->getChildShape(index)->getUserIndex();
    return id > 0 ? static_cast<uint32_t>(id) : 0;
  }

  void collect_contacts() {
    contacts.clear();
    seen.clear();
    int n = dispatcher.getNumManifolds();
    for (int i = 0; i < n; ++i) {
      const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
      int k = m->getNumContacts();
      if (k == 0) continue;
      const btCollisionObject& a = *m->getBody0();
      const btCollisionObject& b = *m->getBody1();
      bool a_trigger = is_trigger_object(a);
      if (!a_trigger && !is_trigger_object(b)) continue;
      for (int j = 0; j < k; ++j) {
        const btManifoldPoint& pt = m->getContactPoint(j);
        if (pt.getDistance() >= 0) continue;
        uint32_t va = volume_at(a, pt.m_index0), vb = volume_at(b, pt.m_index1);
        if (!va || !vb || va == vb) continue;
        if (!a_trigger) std::swap(va, vb);
        uint64_t key = (uint64_t{std::min(va, vb)} << 32) | std::max(va, vb);
        if (!seen.insert(key).second) continue;
        Volume* ta = volume(va);
        Volume* tb = volume(vb);
        if (ta && tb) contacts.push_back({ta->comp, tb->comp});
      }
    }
  }
};

// ---------------------------------------------------------------------------------------------

BulletPhysics::BulletPhysics() : impl_(std::make_unique<Impl>()) {}

BulletPhysics::~BulletPhysics() {
  if (physics_backend() == this) install_physics(nullptr);
  auto& hook = World::get().hooks().physics_step;
  if (auto* h = hook.target<StepHook>(); h && h->self == this) hook = nullptr;
  Impl& s = *impl_;
  for (auto& b : s.bodies) {
    if (!b) continue;
    if (b->in_world) s.world.removeRigidBody(b->rb.get());
    if (Rigidbody* c = b->comp.get()) c->backend_id = 0;
  }
  for (auto& v : s.volumes) {
    if (!v) continue;
    if (v->in_world) s.world.removeCollisionObject(v->object.get());
    if (Collider* c = v->comp.get()) c->backend_id = 0;
  }
  // Compounds still list their children's boxes; drop the compounds before the boxes go.
  s.bodies.clear();
}

void BulletPhysics::install() {
  install_physics(this);
  World::get().hooks().physics_step = StepHook{this};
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
  Impl& s = *impl_;
  uint32_t id = s.alloc_body();
  auto b = std::make_unique<Impl::Body>();
  b->comp = Ref<Rigidbody>(&rb);
  b->shape = std::make_unique<btCompoundShape>(false);
  btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, b->shape.get(), btVector3(0, 0, 0));
  b->rb = std::make_unique<SimBody>(info);
  b->rb->setFlags(b->rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
  b->kinematic = rb.is_kinematic();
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
  s.resolve_all = true;
}

void BulletPhysics::remove_body(Rigidbody& rb) {
  Impl& s = *impl_;
  uint32_t id = rb.backend_id;
  rb.backend_id = 0;
  Impl::Body* b = s.body(id);
  if (!b || b->comp.id() != rb.handle_id()) return;
  for (uint32_t vid = 1; vid <= s.volumes.size(); ++vid) {
    Impl::Volume* v = s.volume(vid);
    if (v && v->homed && v->body == id) {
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
  auto* box = dynamic_cast<const BoxCollider*>(&c);
  if (!box) {
    log_warning_once("physics: only box volumes are simulated; a volume on \"" + c.object()->name() + "\" is ignored");
    return;
  }
  Impl& s = *impl_;
  uint32_t id = s.alloc_volume();
  auto v = std::make_unique<Impl::Volume>();
  v->comp = Ref<Collider>(&c);
  v->box = box;
  v->shape = std::make_unique<btBoxShape>(btVector3(0.5f, 0.5f, 0.5f));
  v->shape->setUserIndex(static_cast<int>(id));
  s.volumes[id - 1] = std::move(v);
  c.backend_id = id;
  s.unhomed.push_back(id);
  ++s.live_volumes;
}

void BulletPhysics::remove_collider(Collider& c) {
  Impl& s = *impl_;
  uint32_t id = c.backend_id;
  c.backend_id = 0;
  Impl::Volume* v = s.volume(id);
  if (!v || v->comp.id() != c.handle_id()) return;
  s.unhome(*v, id);
  s.volumes[id - 1].reset();
  s.free_volumes.push_back(id);
  --s.live_volumes;
}

void BulletPhysics::body_changed(Rigidbody& rb) {
  Impl& s = *impl_;
  uint32_t id = rb.backend_id;
  Impl::Body* b = s.body(id);
  if (!b) return;
  b->rb->max_angular_speed = rb.max_angular_velocity();
  if (rb.is_kinematic() == b->kinematic) return;
  // Kinematic <-> dynamic: out of the world, new flags and mass, at rest where its object is, back in.
  if (b->in_world) s.world.removeRigidBody(b->rb.get());
  b->in_world = false;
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

void BulletPhysics::add_force(Rigidbody& rb, vec3 f, ForceMode mode, bool torque) {
  Impl::Body* b = impl_->body(rb.backend_id);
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
  const Impl::Body* b = impl_->body(rb.backend_id);
  if (!b) return {};
  return from_bt(angular ? b->rb->getAngularVelocity() : b->rb->getLinearVelocity());
}

void BulletPhysics::set_velocity(Rigidbody& rb, vec3 v, bool angular) {
  Impl::Body* b = impl_->body(rb.backend_id);
  if (!b || b->kinematic) return;
  angular ? b->rb->setAngularVelocity(to_bt(v)) : b->rb->setLinearVelocity(to_bt(v));
  b->rb->activate(true);
}

void BulletPhysics::step(float seconds) {
  Impl& s = *impl_;
  if (!(seconds > 0)) return;
  if (s.layer_version != physics::layer_table_version()) {
    s.layer_version = physics::layer_table_version();
    s.refilter_all();
  }
  s.settle_volumes();
  for (uint32_t id = 1; id <= s.bodies.size(); ++id)
    if (Impl::Body* b = s.body(id)) s.sync_body(*b, id);
  for (auto& v : s.volumes) {
    if (!v || !v->in_world || !v->comp) continue;
    if (v->comp->object()->layer() != v->layer) s.place_standalone(*v, v->comp->backend_id);
    s.push_standalone(*v);
  }

  s.world.stepSimulation(seconds, 0, seconds);
  for (auto& b : s.bodies)
    if (b && !b->in_world && !b->kinematic) s.integrate_free(*b, seconds);

  for (auto& b : s.bodies)
    if (b && !b->kinematic) s.write_back(*b);
  s.collect_contacts();
  std::vector<TriggerContact> batch;
  batch.swap(s.contacts);
  dispatch_trigger_contacts(batch);
  batch.clear();
  if (s.contacts.empty()) s.contacts.swap(batch);  // keep the capacity for the next step
}

}  // namespace unveil
