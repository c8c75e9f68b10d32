#pragma once
// The revive button's action on the game-over screen: watch a rewarded advertisement to revive.
#include "platform/scene.h"

namespace unveil {

class bt_revive : public Behaviour<bt_revive> {
 public:
  /// Wired to the button's click in the layout: shows the rewarded advertisement for "revive"
  /// (with nothing loaded, only the ad service's 5-second flag starts).
  void onClick();
};

}  // namespace unveil
