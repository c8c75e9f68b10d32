// Groups of the Bullet backend: kinematic bodies that stand still relative to a parent object
// without a body of its own ride in one compound that follows the parent. Their solids keep their
// volumes' shapes, so contacts name the same volumes as when each body stood alone.
#include <algorithm>

#include "engine/physics/bullet_convert.h"
#include "engine/physics/bullet_scene.h"

namespace unveil {

namespace {
// Group ids share the body-id user index with bodies (parts of one id never touch): far above them.
constexpr uint32_t kGroupIdBase = 1u << 30;

bool unit(vec3 s) { return s.x == 1 && s.y == 1 && s.z == 1; }
bool same(quat a, quat b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

btTransform parent_pose(const Object& p) { return to_bt(p.position(), p.rotation()); }
}  // namespace

namespace {
// Unit scale above the body: its place in the group is then its local placement, exactly.
bool can_carry_under(const Object* p) { return p && !p->get_component<Rigidbody>() && unit(p->lossy_scale()); }
}  // namespace

bool BulletScene::can_carry(const Body& b) const {
  if (!b.kinematic || b.solids.empty() || b.shape_dirty) return false;
  return can_carry_under(b.comp->object()->parent());
}

void BulletScene::check_groups() {
  for (auto& g : groups) g->parent_ok = g->members && can_carry_under(g->parent.get());
}

void BulletScene::drop_from_group(Body& b) {
  if (!b.group) return;
  Group& g = *groups[b.group - 1];
  // By index: Bullet's removal by shape recomputes the whole compound's bounds at every call,
  // which a rebuild of the ring would pay 108 times; push_groups does it once.
  for (uint32_t vid : b.solids)
    if (Volume* v = volume(vid))
      for (int i = g.shape->getNumChildShapes() - 1; i >= 0; --i)
        if (g.shape->getChildShape(i) == v->shape.get()) {
          g.shape->removeChildShapeByIndex(i);
          g.bounds_stale = true;
        }
  b.group = 0;
  if (--g.members == 0) world.removeRigidBody(g.rb.get());  // the slot stays, for the next group
}

bool BulletScene::carry(Body& b) {
  const Object& o = *b.comp->object();
  if (b.group) {
    Group& g = *groups[b.group - 1];
    if (g.parent_ok && b.kinematic && !b.shape_dirty && g.parent.get() == o.parent() && g.layer == b.layer &&
        o.local_position() == b.carried_position && same(o.local_rotation(), b.carried_rotation))
      return true;
    drop_from_group(b);
  }
  if (!can_carry(b)) return false;

  Object* parent = o.parent();
  uint32_t gid = 0;
  for (uint32_t i = 0; i < groups.size() && !gid; ++i)
    if (groups[i]->parent.get() == parent && groups[i]->layer == b.layer) gid = i + 1;
  if (!gid)
    for (uint32_t i = 0; i < groups.size() && !gid; ++i)
      if (groups[i]->members == 0) gid = i + 1;
  if (!gid) {
    auto g = std::make_unique<Group>();
    g->shape = std::make_unique<btCompoundShape>(true, 128);
    btRigidBody::btRigidBodyConstructionInfo info(0, nullptr, g->shape.get(), btVector3(0, 0, 0));
    g->rb = std::make_unique<SimBody>(info);
    g->rb->setFlags(g->rb->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    g->rb->setCollisionFlags(g->rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
    g->rb->forceActivationState(DISABLE_DEACTIVATION);
    groups.push_back(std::move(g));
    gid = static_cast<uint32_t>(groups.size());
  }
  Group& g = *groups[gid - 1];
  if (g.members == 0) {
    g.parent = Ref<Object>(parent);
    g.parent_ok = true;
    g.layer = b.layer;
    btTransform t = parent_pose(*parent);
    g.rb->setWorldTransform(t);
    g.rb->setInterpolationWorldTransform(t);
    tag_object(*g.rb, g.layer, kGroupIdBase + gid, 0);
    world.addRigidBody(g.rb.get(), kStaticSolid.group, kStaticSolid.mask);
  }
  if (b.in_world) world.removeRigidBody(b.rb.get());
  b.in_world = false;
  b.group = gid;
  b.carried_position = o.local_position();
  b.carried_rotation = o.local_rotation();
  btTransform rel = to_bt(o.local_position() + o.local_rotation() * b.com, o.local_rotation());
  for (size_t i = 0; i < b.solids.size(); ++i) {
    const BoxPlacement& p = b.solid_places[i];
    g.shape->addChildShape(rel * to_bt(p.center - b.com, p.rotation), volume(b.solids[i])->shape.get());
  }
  ++g.members;
  return true;
}

void BulletScene::push_groups() {
  for (auto& g : groups) {
    if (!g->members) continue;
    if (g->bounds_stale) {
      g->shape->recalculateLocalAabb();
      g->bounds_stale = false;
    }
    if (Object* p = g->parent.get()) g->rb->setWorldTransform(parent_pose(*p));
  }
}

}  // namespace unveil
