#include "engine/physics/bullet_scene.h"

namespace unveil {

BulletScene::BulletScene() {
  world.getPairCache()->setOverlapFilterCallback(&pair_filter);
  world.setGravity(btVector3(0, 0, 0));  // each body carries its own (update_gravity)
  layer_version = physics::layer_table_version();
  // Fatten moving leaves along their motion: the turning ring then re-enters the tree every few
  // steps instead of at every one.
  broadphase.setVelocityPrediction(0.5f);
}

BulletScene::~BulletScene() {
  for (auto& g : groups)
    if (g->members) world.removeRigidBody(g->rb.get());
  for (auto& b : bodies) {
    if (!b) continue;
    if (b->in_world) world.removeRigidBody(b->rb.get());
    if (Rigidbody* c = b->comp.get()) c->backend_id = 0;
  }
  for (auto& v : volumes) {
    if (!v) continue;
    if (v->in_world) world.removeCollisionObject(v->object.get());
    if (Collider* c = v->comp.get()) c->backend_id = 0;
  }
}

uint32_t BulletScene::alloc_body() {
  if (!free_bodies.empty()) {
    uint32_t id = free_bodies.back();
    free_bodies.pop_back();
    return id;
  }
  bodies.emplace_back();
  return static_cast<uint32_t>(bodies.size());
}

uint32_t BulletScene::alloc_volume() {
  if (!free_volumes.empty()) {
    uint32_t id = free_volumes.back();
    free_volumes.pop_back();
    return id;
  }
  volumes.emplace_back();
  return static_cast<uint32_t>(volumes.size());
}

}  // namespace unveil
