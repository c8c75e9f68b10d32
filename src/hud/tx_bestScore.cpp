/*
 * Rebuilds the label from bestScore() on each update; without a game the old text stays.
 */
#include "hud/tx_bestScore.h"

#include <string>

#include "game/game.h"
#include "platform/numtext.h"

namespace unveil {

void tx_bestScore::update() {
  if (!tx || !game::instance) return;
  tx->set_text("BEST " + numtext::to_string(game::instance->bestScore()));
}

}  // namespace unveil
