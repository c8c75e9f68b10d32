// Volumes of the Bullet backend: where each one lives (standalone or in its body's compound) and
// how standalone ones follow their objects.
#include <algorithm>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/bullet_scene.h"

namespace unveil {

namespace {
// A flat box keeps a small positive thickness. With 0.05 as the smallest half extent the margin is
// 0.01, and a half side of 0.5 is stored as 0.49; from 0.2 up the margin stays at 0.04.
void set_half_extents(btBoxShape& box, vec3 h) {
  h = {std::max(h.x, 1e-4f), std::max(h.y, 1e-4f), std::max(h.z, 1e-4f)};
  // Bullet keeps the margin inside the box; a thin box needs a thinner margin.
  float margin = std::clamp(0.2f * std::min({h.x, h.y, h.z}), 1e-5f, 0.04f);
  // setMargin also rewrites the stored dimensions, so it goes before they are set.
  box.setMargin(margin);
  box.setImplicitShapeDimensions(to_bt(h) - btVector3(margin, margin, margin));
}
}  // namespace

// An unchanged size returns early, as push_standalone asks at each step; h is compared as
// requested, before the clamp.
void BulletScene::give_extents(Volume& v, vec3 h) {
  if (h == v.half_extents) return;
  v.half_extents = h;
  set_half_extents(*v.shape, h);
}

void BulletScene::push_standalone(Volume& v) {
  BoxPlacement p = box_in_world(*v.box);
  give_extents(v, p.half_extents);
  v.object->setWorldTransform(to_bt(p.center, p.rotation));
}

// Bullet takes the filter when an object is added, so a new layer or trigger flag means removing
// and adding again. The tag and filter read body and trigger, which home sets first.
void BulletScene::place_standalone(Volume& v, uint32_t id) {
  if (v.in_world) world.removeCollisionObject(v.object.get());
  v.layer = v.comp->object()->layer();
  v.filter = v.trigger ? kTrigger : kStaticSolid;
  tag_object(*v.object, v.layer, v.body, id);
  world.addCollisionObject(v.object.get(), v.filter.group, v.filter.mask);
  v.in_world = true;
}

// Expects a volume that is not homed and whose component is alive. A body's solid is only queued
// here: refresh_shape puts it into the compound once sync_body finds the shape dirty.
void BulletScene::home(Volume& v, uint32_t id, uint32_t owner) {
  v.body = owner;
  if (Body* b = body(owner)) b->members.push_back(id);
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

void BulletScene::unhome(Volume& v, uint32_t id) {
  if (!v.homed) return;
  if (Body* b = body(v.body)) std::erase(b->members, id);
  if (v.in_world) world.removeCollisionObject(v.object.get());
  v.in_world = false;
  if (!v.object) {
    if (Body* b = body(v.body)) {
      // Goes before the erase below, because drop_from_group finds the children to remove through
      // solids.
      drop_from_group(*b);
      // Out of the compound now: the shape may be freed before the body's next refresh.
      b->shape->removeChildShape(v.shape.get());
      std::erase(b->solids, id);
      b->shape_dirty = true;
    }
  }
  v.homed = false;
  v.body = 0;
}

void BulletScene::settle_volumes() {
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
  // An id can be listed twice, or its slot be empty by now; the tests skip both.
  for (uint32_t id : unhomed)
    if (Volume* v = volume(id); v && v->comp && !v->homed) home(*v, id, find_owner(*v->comp));
  unhomed.clear();
  for (uint32_t id = 1; id <= volumes.size(); ++id) {
    Volume* v = volume(id);
    if (!v || !v->homed) continue;
    Collider* c = v->comp.get();
    if (c && c->is_trigger != v->trigger) {
      // Kept because unhome zeroes body.
      uint32_t owner = v->body;
      unhome(*v, id);
      home(*v, id, owner);
    }
  }
}

// place_body also takes carried bodies out of their groups; sync_body lets them join again in the
// same step.
void BulletScene::refilter_all() {
  for (uint32_t id = 1; id <= bodies.size(); ++id)
    if (Body* b = body(id)) place_body(*b, id);
  for (uint32_t id = 1; id <= volumes.size(); ++id)
    if (Volume* v = volume(id); v && v->in_world) place_standalone(*v, id);
}

}  // namespace unveil
