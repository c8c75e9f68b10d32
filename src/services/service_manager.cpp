/*
 * Derives what to report from the stored best stage, best score and statue records, so progress
 * made while signed out is reported at the next sign-in. Sign-in sends both score and
 * achievements; update() watches for the game entering its clear state and reports achievements
 * again. The boost is the exception: it is caught live, as it starts, and isn't looked for in the
 * records.
 */
#include "services/service_manager.h"

#include "collection/util.h"
#include "game/game.h"
#include "game/map.h"
#include "platform/device.h"
#include "platform/games_services.h"
#include "player/pointer.h"
#include "services/achievements.h"
#include "ui/pop_message.h"
#include "localisation/localStr.h"

namespace unveil {

void service_manager::start() {
  instance = this;
  // The callback captures this, so on_destroy() must remove the listener before the object goes
  // away.
  listener_ = games_services().add_signed_in_listener([this] { on_signed_in(); });
  if (gs_isInited()) on_signed_in();  // signed in before the scene (at start-up, by the kit)
}

void service_manager::on_destroy() {
  if (listener_) games_services().remove_signed_in_listener(listener_);
  listener_ = 0;
  if (instance == this) instance = nullptr;
}

void service_manager::on_signed_in() {
  reportScore_clear();
  reportAchievements();
}

void service_manager::update() {
  const bool boost = pointer::boost_on();
  if (boost && !boost_was_on_ && gs_isInited()) games_services().unlock_achievement(achievements::kBoost);
  // Updated even when signed out, so signing in midway through a boost doesn't count as a start.
  boost_was_on_ = boost;
  // A clear has stored its stage and statue by the frame after it began.
  const int st = game::instance ? static_cast<int>(game::instance->st_game()) : -1;
  // Comparing with the last seen state makes this run once on entering clear, not on each frame
  // spent there.
  if (st != st_game_seen_ && st == static_cast<int>(game::en_game::clear)) reportAchievements();
  st_game_seen_ = st;
}

void service_manager::reportAchievements() {
  if (!gs_isInited() || !game::instance) return;
  GamesServices& kit = games_services();
  const int cleared = game::instance->bestStage() - 1;  // the stage to play next is one past the cleared ones
  // The thresholds add up: bestStage() 11 gives 10 cleared, which asks for the first two unlocks
  // but not the third.
  if (cleared >= 1) kit.unlock_achievement(achievements::kFirstClear);
  if (cleared >= 10) kit.unlock_achievement(achievements::kTenStages);
  if (cleared >= 50) kit.unlock_achievement(achievements::kFiftyStages);
  const map* m = map::instance;
  const int colours = m ? static_cast<int>(m->ar_blockMat.size()) : 0;
  // The colours > 0 test matters: with no colours, won >= colours would hold at 0 for any record
  // of two entries.
  for (int n = 1; m && colours > 0 && n <= m->statueResourceNum; ++n) {
    auto record = util::loadStatue(n);
    if (!record || record->size() < 2) continue;
    int won = 0;  // the won variants follow the selected one, ascending and distinct
    // Entry 0 is the selection, so counting starts at 1. With 3 colours, {2, 0, 1, 2} counts 3 and
    // earns the unlock, while {0, 0, 1} counts 2.
    for (size_t i = 1; i < record->size(); ++i) won += (*record)[i] >= 0 && (*record)[i] < colours;
    if (won >= colours) {
      kit.unlock_achievement(achievements::kEveryColour);
      break;
    }
  }
}

void service_manager::gs_init() {
  if (device().network_reachable()) {
    games_services().init_service();
    return;
  }
  pop_message::open(localStr::getStr("error_network"));
}

bool service_manager::gs_isInited() const { return games_services().is_service_initialized(); }

void service_manager::reportScore_clear() {
  if (!gs_isInited()) return;
  if (!game::instance) return;
  games_services().report_score(static_cast<int64_t>(game::instance->bestScore()), "score");
}

void service_manager::sign_in_if_needed() {
  if (!gs_isInited()) gs_init();
}

void service_manager::open_leaderboard_total() {
  sign_in_if_needed();
  games_services().show_leaderboards();
}

void service_manager::open_native_leaderboard() {
  sign_in_if_needed();
  games_services().show_leaderboards();
}

void service_manager::open_leaderboard_basic() {
  sign_in_if_needed();
  games_services().show_leaderboard("score");
}

void service_manager::open_native_achievement() {
  sign_in_if_needed();
  games_services().show_achievements();
}

}  // namespace unveil
