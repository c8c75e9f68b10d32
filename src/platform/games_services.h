#pragma once
// The games-services kit as the game sees it: a signed-in state and score reports to a named
// leaderboard. Only the calls the game makes so far are here.
#include <cstdint>
#include <string_view>

namespace unveil {

/// Main thread only. A report while not signed in is the caller's to avoid; the kit drops it.
class GamesServices {
 public:
  virtual ~GamesServices() = default;
  /// The games service is initialised (the player is signed in).
  virtual bool is_service_initialized() = 0;
  /// Reports `score` to the leaderboard `leaderboard_name`, with no completion callback.
  virtual void report_score(int64_t score, std::string_view leaderboard_name) = 0;
};

/// The installed kit; a LocalGamesServices (offline, keeps reports in memory) until another is installed.
GamesServices& games_services();
/// Installs `g` (not owned; null restores the default).
void install_games_services(GamesServices* g);

}  // namespace unveil
