#pragma once
// The texture variants of the tower: per variant the block, trap, statue and veil materials and the
// colour of the blade's cut sparks. Every list has kVariantCount entries.
#include <vector>

#include "platform/render.h"

namespace unveil {

inline constexpr int kVariantCount = 6;

struct TowerVariants {
  std::vector<Material> block, trap, statue, veil;
  std::vector<color> cut;
};

TowerVariants tower_variants();

}  // namespace unveil
