#pragma once
// The scenery around the tower, built as plain data: the stone plinth the tower stands on and the
// sea of clouds far below it, shaded by vertex colour (white is the material's own).
#include "platform/render.h"

namespace unveil {

/// A round stepped plinth around the y axis with its top face at y = 0: a slab of `radius`,
/// a wider foot below it and a tapering rock underneath, `depth` deep in all.
MeshData make_tower_plinth(float radius = 2.8f, float depth = 1.6f);
/// Soft cloud puffs scattered over the region from `near_z` to `far_z`, their tops near y = 0:
/// big and sparse far away, smaller near; undersides shade darker.
MeshData make_cloud_sea(float near_z = -2, float far_z = 120, float half_width = 40, unsigned seed = 7);

}  // namespace unveil
