#pragma once
// The games kit's own data (the platform's, not the game's): the best score of every player who
// signed in on this device, per leaderboard, their achievements, and the last player's name. One
// SQLite file beside the game's preferences, opened by the same rules (engine/store/store_file.h):
// a damaged file is moved aside (never deleted) and a new one starts from the rows that could be
// read, and a file that cannot be used leaves the kit working from memory, on what could be read,
// for the run.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace unveil {

class LeaderboardDb {
 public:
  struct Standing {
    std::string player;
    int64_t best = 0;
  };

  /// `path` empty: in memory.
  explicit LeaderboardDb(const std::string& path = {});
  ~LeaderboardDb();
  LeaderboardDb(const LeaderboardDb&) = delete;
  LeaderboardDb& operator=(const LeaderboardDb&) = delete;

  /// Keeps the higher of the stored best and `score`.
  void submit(std::string_view player, std::string_view board, int64_t score);
  std::optional<int64_t> best(std::string_view player, std::string_view board) const;
  /// Every player of the board, best first (ties by name).
  std::vector<Standing> standings(std::string_view board) const;
  /// 1 + the players with a higher best; 0 when the player has none on the board.
  int rank(std::string_view player, std::string_view board) const;
  /// Records the achievement `id` as the player's; true when it is new.
  bool unlock(std::string_view player, std::string_view id);
  bool unlocked(std::string_view player, std::string_view id) const;
  std::string last_player() const;
  void set_last_player(std::string_view player);
  bool persistent() const { return persistent_; }

 private:
  sqlite3* db_ = nullptr;
  bool persistent_ = false;
};

}  // namespace unveil
