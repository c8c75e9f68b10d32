#pragma once
// The meshes the tower's templates draw with, uploaded to the active renderer on first use (and
// again if that renderer no longer holds them).
#include "content/meshes.h"
#include "platform/render.h"

namespace unveil {

/// Block visual: a ring block this high, so rows of the smallest gap (0.29) do not overlap.
inline constexpr float kBlockMeshHeight = 0.26f;
/// Veil band radius: just outside the blocks' outer face at width factor 1.
inline constexpr float kVeilRadius = 2.15f;

MeshId block_mesh();
MeshId trap_mesh();
MeshId veil_mesh();
MeshId clear_deco_mesh();
/// Statue n of 1..kStatueCount.
MeshId statue_mesh(int n);

}  // namespace unveil
