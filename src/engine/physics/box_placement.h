#pragma once
// Where a box volume sits, in world units: relative to the world or to a body's frame (its object's
// world position and rotation, without scale).
#include "platform/math.h"
#include "platform/physics.h"

namespace unveil {

struct BoxPlacement {
  vec3 center;        ///< box centre in the frame
  quat rotation;      ///< box axes in the frame
  vec3 half_extents;  ///< half the size times the object's world scale (absolute values)

  bool operator==(const BoxPlacement& o) const {
    return center == o.center && rotation.x == o.rotation.x && rotation.y == o.rotation.y &&
           rotation.z == o.rotation.z && rotation.w == o.rotation.w && half_extents == o.half_extents;
  }
};

/// The box in world space.
BoxPlacement box_in_world(const BoxCollider& box);
/// The box relative to the frame of `frame`, which is the box's object or one of its ancestors.
BoxPlacement box_in_frame(const BoxCollider& box, const Object& frame);

}  // namespace unveil
