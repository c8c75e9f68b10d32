/*
 * Turns pause and unPause, called directly or by the messages of those names, into one joint
 * state: time scale, the two layout objects and isPause change together. Both refuse once the run
 * is over, leaving all of it as it was.
 */
#include "ui/ui_game.h"

#include "game/game.h"
#include "platform/clock.h"

namespace unveil {
namespace {
// False while there is no game, so pausing works then too.
bool run_is_over() { return game::instance && game::instance->st_play() == game::en_play::over; }
}  // namespace

void ui_game::awake() { instance = this; }

void ui_game::on_destroy() {
  if (instance == this) instance = nullptr;
}

void ui_game::pause() {
  if (run_is_over()) return;
  time::set_time_scale(0);
  if (gbj_pause) gbj_pause->set_active(true);
  if (gbj_unPause) gbj_unPause->set_active(false);
  isPause = true;
}

void ui_game::unPause() {
  if (run_is_over()) return;
  time::set_time_scale(1);
  if (gbj_pause) gbj_pause->set_active(false);
  if (gbj_unPause) gbj_unPause->set_active(true);
  isPause = false;
}

void ui_game::on_application_pause(bool /*paused*/) {
  if (is_active_and_enabled()) pause();
}

bool ui_game::on_message(std::string_view n) {
  if (n == "pause") { pause(); return true; }
  if (n == "unPause") { unPause(); return true; }
  return false;
}

}  // namespace unveil
