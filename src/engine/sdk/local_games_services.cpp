/*
 * Keeps a games service's state in memory, with the signed-in flag as the gate: scores and
 * achievements that arrive while signed out are dropped. init_service opens the gate and tells the
 * listeners, and clear returns the default instance to its starting state for a new game.
 */
#include "engine/sdk/local_games_services.h"

#include "engine/core/install.h"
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
  // Listeners hear only the change from signed out to signed in, so a repeated call is counted but
  // not announced.
  if (!sign_in_succeeds_ || signed_in_) return;
  signed_in_ = true;
  // Iterates over a copy because a listener may add or remove listeners. One removed during the
  // loop is still called this time, and one added waits for the next sign-in.
  auto copy = listeners_;
  for (auto& l : copy)
    if (l.second) l.second();
}

void LocalGamesServices::unlock_achievement(std::string_view name) {
  if (!signed_in_) return;
  for (const std::string& u : unlocked_)
    if (u == name) return;
  unlocked_.emplace_back(name);
}

// Returns the token that removes this listener. Adding one while already signed in does not call
// it.
int LocalGamesServices::add_signed_in_listener(std::function<void()> fn) {
  listeners_.emplace_back(next_listener_, std::move(fn));
  return next_listener_++;
}

void LocalGamesServices::remove_signed_in_listener(int token) {
  std::erase_if(listeners_, [token](const auto& l) { return l.first == token; });
}

void LocalGamesServices::report_score(int64_t score, std::string_view leaderboard_name) {
  if (!signed_in_) return;
  reported_.push_back({std::string(leaderboard_name), score});
  log_info("local games service: score " + std::to_string(score) + " on " + std::string(leaderboard_name));
}

// next_listener_ keeps counting, so a token from before the reset cannot remove a listener added
// after it.
void LocalGamesServices::clear() {
  runtime_ = false;
  signed_in_ = false;
  sign_in_succeeds_ = true;
  init_runtime_calls_ = 0;
  init_service_calls = 0;
  reported_.clear();
  unlocked_.clear();
  listeners_.clear();
  views.clear();
}

namespace {
[[maybe_unused]] const bool kNewGame = on_new_game([] { default_games_services().clear(); });
}  // namespace

}  // namespace unveil
