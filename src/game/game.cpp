/*
 * Runs the game as a small state machine whose setters carry out a whole transition and ignore a
 * write of the current state. start() enters main, a press seen by update() begins play, and
 * update() then watches the map's leftObjNum to move to the next sub-stage or to the clear.
 * Messages reach the same methods by name through on_message(). Progress lives in the preferences
 * store, while wasOver and wasClear carry what happened in a run over to the next entry into main,
 * which consumes them.
 */
#include "game/game.h"

#include "collection/bt_statue.h"
#include "collection/util.h"
#include "game/boxColl.h"
#include "game/map.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/input.h"
#include "platform/prefs.h"
#include "platform/resources.h"
#include "player/pointer.h"
#include "services/service_manager.h"
#include "services/zelmarAppLovin.h"
#include "sound/sound_manager.h"
#include "ui/androidEscapeBase.h"
#include "ui/ui_manager.h"
#include "ui/ui_pointerState.h"
#include "platform/new_game.h"

namespace unveil {
namespace {

void report_score() {
  if (service_manager::instance) service_manager::instance->reportScore_clear();
}

}  // namespace

int32_t game::bestStage() const { return prefs().get_int("bestStage", 1); }
void game::bestStage(int32_t v) { prefs().set_int("bestStage", v); }
int32_t game::bestScore() const { return prefs().get_int("bestScore", 0); }
void game::bestScore(int32_t v) { prefs().set_int("bestScore", v); }
bool game::wasRate() const { return prefs().get_int("wasRate", 0) == 1; }
void game::wasRate(bool v) { prefs().set_int("wasRate", v ? 1 : 0); }

void game::awake() {
  device().set_target_frame_rate(60);
  device().set_keep_awake(true);
  instance = this;
}

void game::start() { st_game(en_game::main); }

void game::on_destroy() {
  // A newer game may have registered itself in awake() by now; its pointer must survive this one's
  // end.
  if (instance == this) instance = nullptr;
}

void game::st_game(en_game v) {
  if (v == _st_game) return;
  // Stored before the work below, so code called during the transition already reads the new
  // state.
  _st_game = v;
  switch (v) {
    case en_game::clear:
      wasClear = true;
      report_score();
      if (map::instance) util::saveStatue(map::instance->statueNum, map::instance->texNum);
      bestStage(next_count(bestStage()));
      if (sound_manager::ar_instance[0]) sound_manager::ar_instance[0]->playOneShot("win");
      if (map::instance) map::instance->clear();
      if (pointer::instance) pointer::instance->clear();
      ui_manager::control("game", false);
      ui_manager::control("clear", true);
      break;
    case en_game::game:
      ui_manager::control("main", false);
      ui_manager::control("game", true);
      break;
    case en_game::main: {
      playStage = bestStage();
      if (wasOver) {
        report_score();
        wasOver = false;
      }
      bool rate_opened = false;
      // bestStage() was already raised at the clear, so clearing stage 10 stores 11, and 11 % 10
      // == 1 opens the prompt; clearing stage 9 stores 10 and does not.
      if (wasClear && !wasRate() && bestStage() % 10 == 1) {
        ui_manager::control("pop_rate", true);
        rate_opened = true;
      }
      // stageSub and playStage must be set before map::reset(): stageSub 1 makes it build a new
      // stage, and playStage decides the number of sub-stages.
      stageSub = 1;
      _runStartScore = bestScore();
      if (pointer::instance) pointer::instance->reset();
      if (map::instance) map::instance->reset();
      st_play(en_play::play);
      ui_manager::control("main", true);
      ui_manager::control("game", false);
      ui_manager::control("clear", false);
      // Holds the ad back within the first second after the scene loads, and when the rate prompt
      // has just opened.
      if (time::time_since_level_load() > 1.0f && !rate_opened && zelmarAppLovin::instance)
        zelmarAppLovin::instance->showInterstitialAd();
      wasClear = false;
      revive_count = 0;
      break;
    }
    case en_game::idle:
      break;
  }
}

void game::st_play(en_play v) {
  if (v == _st_play) return;
  _st_play = v;
  if (v == en_play::over) {
    ui_manager::control("game/over", true);
    wasOver = true;
  } else {
    ui_manager::control("game/over", false);
  }
}

void game::update() {
  // nextSub() refills leftObjNum through the rebuild, so one emptied sub-stage advances once. With
  // maxStageSub 2, emptying sub-stage 1 leads to 2, and emptying 2 clears the stage.
  if (_st_game == en_game::game && _st_play == en_play::play && map::instance && map::instance->leftObjNum <= 0) {
    if (stageSub < maxStageSub) nextSub();
    else st_game(en_game::clear);
  }
  if (_st_game == en_game::main && input::get_mouse_button_down(0) && !ui_pointerState::isPointerOnUI() &&
      androidEscapeBase::ar_focus.size() == 1)
    st_game(en_game::game);
}

void game::nextSub() {
  stageSub = stageSub + 1;
  if (pointer::instance) pointer::instance->isDown = false;
  if (map::instance) map::instance->nextSub();
}

void game::revive() {
  // The run goes on, so the next entry into main must not report it as ended.
  wasOver = false;
  revive_count = revive_count + 1;
  if (pointer::instance) pointer::instance->revive();
  st_play(en_play::play);
}

void game::giveUp() {
  // Set first: the entry into main reports the score only when it finds this flag.
  wasOver = true;
  st_game(en_game::main);
}

void game::setToMain() { st_game(en_game::main); }
void game::setToGame() { st_game(en_game::game); }
void game::setWasRate() { wasRate(true); }

void game::resetAll() {
  prefs().delete_all();
  bt_statue::hasNew = false;  // the badge announced a record that is gone
  scenes::load_scene("game");
}

void game::cheatNextStage() {
  // Repeats main's counter and rebuild steps without a state change, so the screens stay as they
  // are.
  bestStage(next_count(bestStage()));
  playStage = bestStage();
  stageSub = 1;
  if (pointer::instance) pointer::instance->reset();
  if (map::instance) map::instance->reset();
}

void game::cheatClear() {
  map* m = map::instance;
  if (!m) return;
  // By index, re-reading the books each time: a plain block's pop may throw its row's traps.
  for (size_t n = 0; n < m->ar_objExist.size(); ++n) {
    if (!m->ar_objExist[n]) continue;
    Object* block = n < m->ar_obj.size() ? m->ar_obj[n].get() : nullptr;
    unveil::box* b = block ? block->get_component<unveil::box>() : nullptr;
    if (b && b->boxColl) b->boxColl->pop();
  }
}

bool game::on_message(std::string_view n) {
  if (n == "revive") { revive(); return true; }
  if (n == "giveUp") { giveUp(); return true; }
  if (n == "setToMain") { setToMain(); return true; }
  if (n == "setToGame") { setToGame(); return true; }
  if (n == "setWasRate") { setWasRate(); return true; }
  if (n == "resetAll") { resetAll(); return true; }
  if (n == "cheatNextStage") { cheatNextStage(); return true; }
  if (n == "cheatClear") { cheatClear(); return true; }
  return false;
}

namespace {
// The field is static and keeps the last value from build_stage() beyond the life of one game
// object.
[[maybe_unused]] const bool kNewGame = on_new_game([] { game::maxStageSub = game::kMaxStageSub; });
}  // namespace

}  // namespace unveil
