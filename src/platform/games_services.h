#pragma once
// The games-services kit as the game sees it: the kit's own runtime, the games service (signing
// the player in), score reports to a named leaderboard, and the kit's views of the leaderboards
// and achievements.
#include <cstdint>
#include <functional>
#include <string_view>

namespace unveil {

/// Main thread only. A report while not signed in is the caller's to avoid; the kit drops it.
class GamesServices {
 public:
  virtual ~GamesServices() = default;
  /// The kit's runtime has been started (once per application run).
  virtual bool is_runtime_initialized() = 0;
  virtual void init_runtime() = 0;
  /// Starts the games service, which signs the player in (the kit may ask the player); nothing
  /// waits for the outcome. Does nothing while signed in or while a sign-in is under way.
  virtual void init_service() = 0;
  /// The games service is initialised (the player is signed in).
  virtual bool is_service_initialized() = 0;
  /// Reports `score` to the leaderboard `leaderboard_name`, with no completion callback.
  virtual void report_score(int64_t score, std::string_view leaderboard_name) = 0;
  /// Unlocks the achievement the game calls `achievement_name` for the signed-in player (once;
  /// again changes nothing). Dropped while not signed in, as a score report is.
  virtual void unlock_achievement(std::string_view achievement_name) = 0;
  /// Runs `fn` (between frames) each time the player becomes signed in, by the dialog or by the
  /// kit's own silent sign-in at start-up, before a view waiting for the sign-in opens. Returns a
  /// token for remove_signed_in_listener.
  virtual int add_signed_in_listener(std::function<void()> fn) = 0;
  virtual void remove_signed_in_listener(int token) = 0;
  /// The kit's views: every leaderboard of the game, one leaderboard by name, the achievements.
  /// Asked while a sign-in is under way, a view opens once it succeeds; otherwise, while not
  /// signed in, the request is dropped.
  virtual void show_leaderboards() = 0;
  virtual void show_leaderboard(std::string_view leaderboard_name) = 0;
  virtual void show_achievements() = 0;
};

/// The installed kit; a LocalGamesServices (offline, keeps reports in memory) until another is installed.
GamesServices& games_services();

}  // namespace unveil
