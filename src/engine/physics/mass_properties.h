#pragma once
// Centre of mass and inertia of a body made of solid boxes of one uniform density.
#include <vector>

#include "engine/physics/box_placement.h"

namespace unveil {

struct MassProperties {
  vec3 center_of_mass;  ///< in the body's frame
  vec3 inertia;         ///< principal moments about the centre of mass, along the frame's axes
};

/// Mass spread over `boxes` (placed in the body's frame) by volume; the inertia keeps the diagonal
/// of the summed tensor. No boxes: centre at the frame's origin, `mass` on each axis.
MassProperties box_mass_properties(const std::vector<BoxPlacement>& boxes, float mass);

}  // namespace unveil
