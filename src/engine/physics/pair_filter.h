#pragma once
// Which pairs of Bullet objects the broadphase keeps. Every object we add carries, in its user
// indices: its layer, the id of the body it belongs to (0: none) and its volume id (0: a body's
// compound of solids). Triggers are the objects without contact response.
#include <btBulletDynamicsCommon.h>

#include "platform/physics.h"

namespace unveil {

inline void tag_object(btCollisionObject& o, int layer, uint32_t body_id, uint32_t collider_id) {
  o.setUserIndex(layer);
  o.setUserIndex2(static_cast<int>(body_id));
  o.setUserIndex3(static_cast<int>(collider_id));
}
inline bool is_trigger_object(const btCollisionObject& o) { return !o.hasContactResponse(); }

class PairFilter : public btOverlapFilterCallback {
 public:
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    // The group and mask test first: it keeps kinematic and static solids apart.
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    auto* a = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* b = static_cast<const btCollisionObject*>(p1->m_clientObject);
    if (!physics::layers_collide(a->getUserIndex(), b->getUserIndex())) return false;
    int body_a = a->getUserIndex2(), body_b = b->getUserIndex2();
    if (body_a != 0 && body_a == body_b) return false;  // parts of one body never touch
    if ((is_trigger_object(*a) || is_trigger_object(*b)) && body_a == 0 && body_b == 0) return false;
    return true;
  }
};

}  // namespace unveil
