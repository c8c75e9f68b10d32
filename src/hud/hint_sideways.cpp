/*
 * Adds up how long a held finger steers the blade near the centre in live, unpaused, unboosted
 * play, and switches the hint object on once kDelay is reached.
 */
#include "hud/hint_sideways.h"

#include <cmath>

#include "game/game.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "player/pointer.h"
#include "ui/ui_game.h"

namespace unveil {

void hint_sideways::update() {
  game* g = game::instance;
  pointer* p = pointer::instance;
  const bool live = g && p && g->st_game() == game::en_game::game && g->st_play() == game::en_play::play &&
                    !(ui_game::instance && ui_game::instance->isPause);
  const bool standing = live && p->isDown && input::get_mouse_button(0) && !pointer::boost_on() &&
                        std::fabs(p->xr()) < kStillX;
  // One frame that breaks a condition restarts the wait, so short holds don't add up.
  held_ = standing ? held_ + time::unscaled_delta_time() : 0;
  if (Object* s = skin.get()) s->set_active(held_ >= kDelay);
}

}  // namespace unveil
