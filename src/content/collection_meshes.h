#pragma once
// The collection screen's own mesh: the cloth over a statue not yet won.
#include "platform/render.h"

namespace unveil {

/// A sheet thrown over a statue: a rounded crown on a body that widens to the ground, gathered
/// into `folds` pleats that deepen towards the hem. Centred on the origin, about 1.3 tall and
/// 0.5 in radius at the hem; open at the bottom.
MeshData make_drape(int folds = 7, int segments = 84, int rings = 22);
/// make_drape() uploaded once per renderer.
MeshId drape_mesh();

}  // namespace unveil
