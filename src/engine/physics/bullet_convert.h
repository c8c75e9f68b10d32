/*
 * Conversions by value between the engine's math types and Bullet's; components narrow to float on
 * the way back, so the code holds for either btScalar precision.
 */
#pragma once
// Our value types to Bullet's and back.
#include <btBulletDynamicsCommon.h>

#include "platform/math.h"

namespace unveil {

inline btVector3 to_bt(vec3 v) { return {v.x, v.y, v.z}; }
inline btQuaternion to_bt(quat q) { return {q.x, q.y, q.z, q.w}; }
inline btTransform to_bt(vec3 p, quat q) { return btTransform(to_bt(q), to_bt(p)); }
inline vec3 from_bt(const btVector3& v) {
  return {static_cast<float>(v.x()), static_cast<float>(v.y()), static_cast<float>(v.z())};
}
// Normalized, so rounding in Bullet's rotation does not reach the objects.
inline quat from_bt(const btQuaternion& q) {
  return quat{static_cast<float>(q.x()), static_cast<float>(q.y()), static_cast<float>(q.z()),
              static_cast<float>(q.w())}
      .normalized();
}

}  // namespace unveil
