#include "engine/physics/box_placement.h"

#include <cmath>

namespace unveil {

namespace {
vec3 half_extents(const BoxCollider& box, vec3 world_scale) {
  vec3 s = scale(box.size, world_scale) * 0.5f;
  return {std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)};
}
}  // namespace

BoxPlacement box_in_world(const BoxCollider& box) {
  const Object& o = *box.object();
  return {o.local_to_world().transform_point(box.center), o.rotation(), half_extents(box, o.lossy_scale())};
}

BoxPlacement box_in_frame(const BoxCollider& box, const Object& frame) {
  const Object* o = box.object();
  vec3 frame_scale = frame.lossy_scale();
  if (o == &frame) return {scale(box.center, frame_scale), quat{}, half_extents(box, frame_scale)};
  // Compose the local placements from the box's object up to the frame (exclusive): the result is
  // in the frame's scaled local space, which the frame's world scale then brings to world units.
  mat4 m = o->local_matrix();
  quat r = o->local_rotation();
  vec3 s = o->local_scale();
  for (const Object* p = o->parent(); p && p != &frame; p = p->parent()) {
    m = p->local_matrix() * m;
    r = p->local_rotation() * r;
    s = scale(s, p->local_scale());
  }
  return {scale(m.transform_point(box.center), frame_scale), r.normalized(),
          half_extents(box, scale(s, frame_scale))};
}

}  // namespace unveil
