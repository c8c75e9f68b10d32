#pragma once
// A games service without a network: signing in is local, and every reported score is kept in
// memory, in order, with its leaderboard name (and logged).
#include <string>
#include <vector>

#include "platform/games_services.h"

namespace unveil {

class LocalGamesServices final : public GamesServices {
 public:
  struct Entry {
    std::string leaderboard;
    int64_t score = 0;
  };

  bool is_service_initialized() override { return signed_in_; }
  void report_score(int64_t score, std::string_view leaderboard_name) override;

  void sign_in() { signed_in_ = true; }
  const std::vector<Entry>& reported() const { return reported_; }
  /// Signed out, no reports.
  void clear();

 private:
  bool signed_in_ = false;
  std::vector<Entry> reported_;
};

/// The default kit that games_services() returns when none is installed.
LocalGamesServices& default_games_services();

}  // namespace unveil
