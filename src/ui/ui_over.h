#pragma once
// The game-over screen ("game/over"): hides the in-game controls while it is open and brings in
// its buttons, revive at once (while the run may still revive) and home 1.5 s of game time later.
#include "platform/clock.h"
#include "platform/scene.h"

namespace unveil {

class ui_over : public Behaviour<ui_over> {
 public:
  Ref<Object> bt_revive;  ///< the revive button (layout)
  Ref<Object> bt_home;    ///< the home button (layout)

  void on_enable() override;
  void on_disable() override;
  Sequence co_enable();
  void remap_refs(const RefRemap& m) override {
    m(bt_revive);
    m(bt_home);
  }
};

}  // namespace unveil
