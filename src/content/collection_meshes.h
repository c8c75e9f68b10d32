#pragma once
// The collection screen's own mesh: the cloth over a statue not yet won.
#include "platform/render.h"

namespace unveil {

/// A sheet thrown over a statue: a rounded crown on a body that widens to the ground, gathered
/// into `folds` pleats that deepen towards the hem. From y -0.42 to 0.64, 0.5 in radius at the
/// hem, open at the bottom: over a statue scaled to 2.8 / 2.3 of it, its plinth shows below.
/// The drape's shape at scale 1: hem and crown heights, and where (as a share of the height from
/// the hem) and how wide its shoulders are: below them it only widens, above them it closes.
inline constexpr float kDrapeHem = -0.42f, kDrapeTop = 0.64f, kDrapeShoulderT = 0.78f, kDrapeShoulderRadius = 0.36f;
MeshData make_drape(int folds = 7, int segments = 84, int rings = 22);
/// make_drape() uploaded once per renderer.
MeshId drape_mesh();
/// The cord tied round the cloth's shoulders (a thin ring in the xz plane, radius 0.37).
MeshId drape_cord_mesh();

}  // namespace unveil
