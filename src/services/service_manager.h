#pragma once
// The games-services facade: the one way the game reports its score to the leaderboard "score"
// and opens the kit's leaderboard and achievement views, signing the player in on first use and
// telling the player when there is no network.
#include "platform/scene.h"

namespace unveil {

class service_manager : public Behaviour<service_manager> {
 public:
  static inline service_manager* instance = nullptr;

  /// With any network, asks the kit to start the games service (sign in), waiting for nothing;
  /// without one, opens the message pop-up with "error_network".
  void gs_init();
  /// True when the kit reports the games service initialised (the player signed in); asked afresh.
  bool gs_isInited() const;
  /// Reports game::bestScore to "score" when signed in; otherwise nothing, and nothing is kept.
  void reportScore_clear();
  /// When signed in, unlocks what the stored records show the player has earned: the first clear,
  /// 10 and 50 stages cleared, one statue won in every colour. (A boost is unlocked as it starts.)
  void reportAchievements();
  /// Each signs in first when needed (gs_init), then asks the kit for its view at once: every
  /// leaderboard (the first two, which are the same), the board "score", the achievements.
  void open_leaderboard_total();
  void open_native_leaderboard();
  void open_leaderboard_basic();
  void open_native_achievement();

  /// Registers after creation, before the first frame, and listens for the player signing in:
  /// then the stored best and the earned achievements are reported at once.
  void start() override;
  void on_destroy() override;
  /// Unlocks the boost achievement when a boost starts, and the others when a stage is cleared.
  void update() override;

 private:
  void sign_in_if_needed();
  void on_signed_in();
  int listener_ = 0;
  bool boost_was_on_ = false;
  int st_game_seen_ = -1;
};

}  // namespace unveil
