/*
 * Turns the map's remaining and total block counts into a whole percentage for the label.
 */
#include "hud/tx_per.h"

#include <cmath>

#include "game/map.h"
#include "platform/numtext.h"

namespace unveil {

std::string tx_per::text_for(int32_t left, int32_t total) {
  float p = 0;
  if (total > 0) p = (1.0f - static_cast<float>(left) / static_cast<float>(total)) * 100.0f;
  float lower = std::floor(p);
  float frac = p - lower;
  // Exact halves go to the even neighbour: 1 left of 8 is 87.5 and gives 88, 7 left of 8 is 12.5
  // and gives 12.
  float r = frac > 0.5f ? lower + 1 : frac < 0.5f ? lower : (std::fmod(lower, 2.0f) == 0 ? lower : lower + 1);
  return numtext::to_string(static_cast<int>(r)) + " %";
}

void tx_per::update() {
  if (!tx || !map::instance) return;
  tx->set_text(text_for(map::instance->leftObjNum, map::instance->totalObjNum));
}

}  // namespace unveil
