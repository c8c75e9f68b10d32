/*
 * Spreads the mass over the boxes by volume, takes the weighted mean of their centres, then sums
 * each box's own inertia, turned into the body's frame, and the share due to its offset. The
 * centre must be final before the inertia loop, which measures offsets from it.
 */
#include "engine/physics/mass_properties.h"

#include <algorithm>

namespace unveil {

MassProperties box_mass_properties(const std::vector<BoxPlacement>& boxes, float mass) {
  if (boxes.empty()) return {vec3{}, vec3{mass, mass, mass}};
  std::vector<float> share(boxes.size());
  float volume = 0;
  for (size_t i = 0; i < boxes.size(); ++i) {
    vec3 h = boxes[i].half_extents;
    share[i] = 8 * h.x * h.y * h.z;
    volume += share[i];
  }
  // Boxes with no volume at all share the mass equally, which avoids dividing by zero.
  for (float& s : share) s = volume > 0 ? mass * s / volume : mass / boxes.size();

  vec3 com;
  for (size_t i = 0; i < boxes.size(); ++i) com += boxes[i].center * (share[i] / std::max(mass, 1e-12f));
  if (mass <= 0) com = {};

  vec3 inertia;
  for (size_t i = 0; i < boxes.size(); ++i) {
    const BoxPlacement& b = boxes[i];
    float m = share[i];
    vec3 d = b.half_extents * 2.0f;
    vec3 local{m / 12 * (d.y * d.y + d.z * d.z), m / 12 * (d.x * d.x + d.z * d.z), m / 12 * (d.x * d.x + d.y * d.y)};
    // Diagonal of R·diag(local)·Rᵀ: the frame's axis j sees Σk R[j][k]² · local[k].
    vec3 axes[3] = {b.rotation * vec3::right(), b.rotation * vec3::up(), b.rotation * vec3::forward()};
    vec3 r = b.center - com;
    for (int j = 0; j < 3; ++j) {
      float v = 0;
      for (int k = 0; k < 3; ++k) v += axes[k][j] * axes[k][j] * local[k];
      // Parallel axis term: 2 units of mass at r = (3, 0, 0) add 0 about x and 2 * 9 = 18 about y
      // and z.
      inertia[j] += v + m * (r.sqr_length() - r[j] * r[j]);
    }
  }
  // A box without extent at the centre would give zero inertia; the floor keeps each axis
  // positive.
  float floor = std::max(mass, 1e-6f) * 1e-6f;
  for (int j = 0; j < 3; ++j) inertia[j] = std::max(inertia[j], floor);
  return {com, inertia};
}

}  // namespace unveil
