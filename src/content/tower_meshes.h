#pragma once
// The meshes the tower's templates draw with, uploaded to the active renderer on first use (and
// again if that renderer no longer holds them).
#include "content/meshes.h"
#include "platform/render.h"

namespace unveil {

/// Block visual: a ring block this high, so rows of the smallest gap (0.29) do not overlap.
inline constexpr float kBlockMeshHeight = 0.26f;
/// Veil radius: just outside the blocks' outer face at width factor 1; its inner wall stands at
/// the blocks' inner face.
inline constexpr float kVeilRadius = 2.15f;
inline constexpr float kVeilDepth = 0.66f;
/// The tower scales a veil by 2.1 x gapY in y: a mesh this high then covers its row exactly.
inline constexpr float kVeilMeshHeight = 1.0f / 2.1f;

MeshId block_mesh();
MeshId trap_mesh();
MeshId veil_mesh();
MeshId clear_deco_mesh();
/// The plinth the tower stands on, its top face at y = 0.
MeshId plinth_mesh();
/// The sea of clouds far below the tower, its cloud tops near y = 0.
MeshId cloud_sea_mesh();
/// Statue n of 1..kStatueCount.
MeshId statue_mesh(int n);

}  // namespace unveil
