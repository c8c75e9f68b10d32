#pragma once
// An object's placement: local position, rotation and scale relative to its parent. The object
// caches its world matrix and rotation; every local write marks it and its subtree stale.
#include "platform/math.h"

namespace unveil {

struct Placement {
  vec3 local_position;
  quat local_rotation;
  vec3 local_scale = vec3::one();

  mat4 local_matrix() const { return mat4::trs(local_position, local_rotation, local_scale); }
};

/// Which space a placement value or a tween is expressed in.
enum class Space { world, local };

}  // namespace unveil
