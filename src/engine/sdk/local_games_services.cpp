#include "engine/sdk/local_games_services.h"

#include "engine/core/installed.h"
#include "platform/log.h"
#include "platform/new_game.h"

namespace unveil {
namespace {
Installed<GamesServices, LocalGamesServices> g_services;
}

LocalGamesServices& default_games_services() { return Installed<GamesServices, LocalGamesServices>::fallback(); }
GamesServices& games_services() { return g_services.get(); }
void install_games_services(GamesServices* g) { g_services.install(g); }

void LocalGamesServices::init_service() {
  ++init_service_calls;
  if (sign_in_succeeds_) signed_in_ = true;
}

void LocalGamesServices::report_score(int64_t score, std::string_view leaderboard_name) {
  if (!signed_in_) return;
  reported_.push_back({std::string(leaderboard_name), score});
  log_info("local games service: score " + std::to_string(score) + " on " + std::string(leaderboard_name));
}

void LocalGamesServices::clear() {
  runtime_ = false;
  signed_in_ = false;
  sign_in_succeeds_ = true;
  init_runtime_calls_ = 0;
  init_service_calls = 0;
  reported_.clear();
  views.clear();
}

namespace {
[[maybe_unused]] const bool kNewGame = on_new_game([] { default_games_services().clear(); });
}  // namespace

}  // namespace unveil
