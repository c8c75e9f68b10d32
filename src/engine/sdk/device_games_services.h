#pragma once
// The local games-services kit: the player signs in with the kit's small dialog (a name of this
// device's players; the answer comes over the simulated network) once, and silently at every later
// start-up; scores and achievements are kept per player in the kit's own database, and the kit
// draws its views: every leaderboard, one board with the player's best and rank among this
// device's players, and the achievements its settings define, earned or still to earn.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/sdk/leaderboard_db.h"
#include "engine/sdk/sim_network.h"
#include "platform/games_services.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace unveil {

struct GamesKitSettings {
  struct Board {
    std::string name;       ///< the game's name for it ("score")
    std::string id;         ///< the platform's identifier: 18 letters and digits
    std::string title_code; ///< its title, a string code
  };
  struct Achievement {
    std::string id;                           ///< the game's name for it
    std::string title_code, description_code;  ///< string codes
  };
  std::vector<Board> boards{{"score", "LB0000000000000001", "gs_board_score"}};
  std::vector<Achievement> achievements;  ///< none unless a build defines some
};

class DeviceGamesServices final : public GamesServices {
 public:
  enum class View { none, sign_in, leaderboards, leaderboard, achievements };

  /// `db_path` empty: scores live in memory.
  DeviceGamesServices(SimNetwork& net, const std::string& db_path, GamesKitSettings settings = {});
  ~DeviceGamesServices() override;

  bool is_runtime_initialized() override { return runtime_; }
  void init_runtime() override;
  void init_service() override;
  bool is_service_initialized() override { return !player_.empty(); }
  void report_score(int64_t score, std::string_view leaderboard_name) override;
  void unlock_achievement(std::string_view achievement_name) override;
  int add_signed_in_listener(std::function<void()> fn) override;
  void remove_signed_in_listener(int token) override;
  void show_leaderboards() override;
  void show_leaderboard(std::string_view leaderboard_name) override;
  void show_achievements() override;

  /// What the kit shows now.
  View view() const { return overlay_ ? view_ : View::none; }
  Object* overlay() const { return overlay_.get(); }
  const std::string& player() const { return player_; }
  LeaderboardDb& db() { return *db_; }
  /// The sign-in dialog's answers, as its buttons give them.
  void confirm_sign_in(std::string_view name);
  void cancel_sign_in();
  void close_view();
  /// Signed out, nothing showing, nothing pending (the database stays).
  void sign_out();

 private:
  struct Pending {
    View view = View::none;
    std::string board;
  };
  void open(View v, std::string_view board);
  /// At start-up, a player who signed in on an earlier launch is signed in again without a dialog.
  void silent_sign_in(const std::string& who);
  /// Signed in as `who`: remembered, the listeners told, then the view that waited opened.
  void signed_in(const std::string& who);
  void build_sign_in(Object* sheet);
  void build_leaderboards(Object* sheet);
  void build_board(Object* sheet, std::string_view board);
  void build_achievements(Object* sheet);
  Object* sheet(std::string_view title);
  const GamesKitSettings::Board* board_of(std::string_view name) const;

  SimNetwork& net_;
  std::unique_ptr<LeaderboardDb> db_;
  GamesKitSettings settings_;
  bool runtime_ = false;
  bool signing_in_ = false;  // the dialog is up or its answer is on the way
  std::string player_;
  Pending pending_;
  Ref<Object> overlay_;
  View view_ = View::none;
  Ref<input_field> name_field_;
  uint64_t generation_ = 0;
  std::vector<std::pair<int, std::function<void()>>> listeners_;
  int next_listener_ = 1;
};

}  // namespace unveil
