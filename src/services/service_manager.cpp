#include "services/service_manager.h"

#include "game/game.h"
#include "platform/device.h"
#include "platform/games_services.h"
#include "ui/pop_message.h"
#include "localisation/localStr.h"

namespace unveil {

// Registered after creation, before the first frame (start), where the other managers register
// on creation (awake): the facade is reached only by later steps (a score report, a tap), never by
// another component's creation.
void service_manager::start() { instance = this; }

void service_manager::on_destroy() {
  if (instance == this) instance = nullptr;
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
