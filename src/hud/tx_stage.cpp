/*
 * Copies playStage into the label on each update while a game exists.
 */
#include "hud/tx_stage.h"

#include <string>

#include "game/game.h"
#include "platform/numtext.h"

namespace unveil {

void tx_stage::update() {
  if (!tx || !game::instance) return;
  tx->set_text(numtext::to_string(game::instance->playStage));
}

}  // namespace unveil
