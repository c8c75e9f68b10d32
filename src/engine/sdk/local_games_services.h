#pragma once
// A games service without a network or views: signing in is local and at once, every reported
// score is kept in memory, in order, with its leaderboard name (and logged), and every view asked
// for is counted.
#include <string>
#include <utility>
#include <vector>

#include "platform/games_services.h"

namespace unveil {

class LocalGamesServices final : public GamesServices {
 public:
  struct Entry {
    std::string leaderboard;
    int64_t score = 0;
  };
  /// The views asked for, in order: "leaderboards", "leaderboard:<name>", "achievements".
  std::vector<std::string> views;
  int init_service_calls = 0;

  bool is_runtime_initialized() override { return runtime_; }
  void init_runtime() override { runtime_ = true; ++init_runtime_calls_; }
  void init_service() override;
  bool is_service_initialized() override { return signed_in_; }
  void report_score(int64_t score, std::string_view leaderboard_name) override;
  void show_leaderboards() override { views.emplace_back("leaderboards"); }
  void show_leaderboard(std::string_view name) override { views.push_back("leaderboard:" + std::string(name)); }
  void show_achievements() override { views.emplace_back("achievements"); }
  void unlock_achievement(std::string_view name) override;
  int add_signed_in_listener(std::function<void()> fn) override;
  void remove_signed_in_listener(int token) override;

  void sign_in() { signed_in_ = true; }
  /// Whether init_service signs in (true) or leaves the player signed out (a refused sign-in).
  void set_sign_in_succeeds(bool on) { sign_in_succeeds_ = on; }
  int init_runtime_calls() const { return init_runtime_calls_; }
  const std::vector<Entry>& reported() const { return reported_; }
  /// Achievements unlocked while signed in, in order (each once).
  const std::vector<std::string>& unlocked() const { return unlocked_; }
  /// Not started, signed out, no reports or views.
  void clear();

 private:
  bool runtime_ = false;
  bool signed_in_ = false;
  bool sign_in_succeeds_ = true;
  int init_runtime_calls_ = 0;
  std::vector<Entry> reported_;
  std::vector<std::string> unlocked_;
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int next_listener_ = 1;
};

/// The default kit that games_services() returns when none is installed.
LocalGamesServices& default_games_services();

}  // namespace unveil
