/*
 * Shows what next_count gives for the stage being played, worked out again on each update.
 */
#include "hud/tx_stage_goal.h"

#include <string>

#include "game/game.h"
#include "platform/numtext.h"

namespace unveil {

void tx_stage_goal::update() {
  if (!tx || !game::instance) return;
  tx->set_text(numtext::to_string(game::next_count(game::instance->playStage)));
}

}  // namespace unveil
