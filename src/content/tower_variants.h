#pragma once
// The texture variants of the tower: per variant the block, trap, statue and veil materials, the
// colour of the blade's cut sparks, and the scenery's colours. Every list has kVariantCount entries.
#include <vector>

#include "platform/render.h"

namespace unveil {

inline constexpr int kVariantCount = 6;

/// The colours of the world around the tower for one variant.
struct Backdrop {
  color sky_top, sky_bottom;  ///< the camera's background gradient
  color haze;                 ///< distance fog: far clouds melt into it
  color cloud;                ///< the sea of clouds below the tower
  color stone;                ///< the plinth the tower stands on
};

struct TowerVariants {
  std::vector<Material> block, trap, statue, veil;
  std::vector<color> cut;
  std::vector<Backdrop> backdrop;
};

TowerVariants tower_variants();

}  // namespace unveil
