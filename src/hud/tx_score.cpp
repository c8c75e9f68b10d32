/*
 * Shows bestScore() on each update, with a negative score written as 0.
 */
#include "hud/tx_score.h"

#include <string>

#include "game/game.h"
#include "platform/numtext.h"

namespace unveil {

void tx_score::update() {
  if (!tx || !game::instance) return;
  int32_t s = game::instance->bestScore();
  tx->set_text(s <= 0 ? std::string("0") : numtext::to_string(s));
}

}  // namespace unveil
