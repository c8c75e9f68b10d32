/*
 * Sets the run's gain, with its plus sign, into a localised line on each update.
 */
#include "hud/tx_runScore.h"

#include <string>

#include "game/game.h"
#include "localisation/localStr.h"
#include "platform/numtext.h"

namespace unveil {

std::string tx_runScore::text_for(int32_t n) {
  std::string line = localStr::getStr("run_gain");
  const std::string number = "+" + numtext::to_string(n < 0 ? 0 : n);
  size_t at = line.find("{n}");
  // A text without the mark, such as the "#none" of a failed look-up, still shows the number in
  // front.
  if (at == std::string::npos) return number + " " + line;
  return line.replace(at, 3, number);
}

void tx_runScore::update() {
  if (!tx || !game::instance) return;
  tx->set_text(text_for(game::instance->runScore()));
}

}  // namespace unveil
