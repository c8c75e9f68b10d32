#pragma once
// The games-services facade: the one way the game reports its score to the leaderboard "score".
#include "platform/scene.h"

namespace unveil {

class service_manager : public Behaviour<service_manager> {
 public:
  static inline service_manager* instance = nullptr;

  /// True when the kit reports the games service initialised (the player signed in); asked afresh.
  bool gs_isInited() const;
  /// Reports game::bestScore to "score" when signed in; otherwise nothing, and nothing is kept.
  void reportScore_clear();

  /// Registers after creation, before the first frame.
  void start() override;
  void on_destroy() override;
};

}  // namespace unveil
