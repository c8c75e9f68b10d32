#pragma once
// The revive button's face: ready (a rewarded advertisement can be watched now), loading (none is
// loaded yet) or no network. It never touches the button itself, which stays pressable.
#include "platform/scene.h"
#include "platform/ui.h"

namespace unveil {

class rewardIsReadyChecker : public Behaviour<rewardIsReadyChecker> {
 public:
  enum class state { idle = 0, noWifi = 1, ready = 2, loading = 3 };

  Ref<button> bt;        ///< the button it sits on (layout)
  Ref<Object> normal;    ///< the ready face (layout)
  Ref<Object> loading;   ///< the face while no advertisement is loaded (layout)
  Ref<Object> wifi;      ///< the no-network face (layout)

  state st() const { return _st; }
  /// Shows the face of `v` and hides the others; writing the current value, or idle, shows nothing new.
  void st(state v);

  /// Each frame while active: no network beats a loaded advertisement, which beats loading.
  void update() override;

  void remap_refs(const RefRemap& m) override {
    m(bt);
    m(normal);
    m(loading);
    m(wifi);
  }

 private:
  state _st = state::idle;
};

}  // namespace unveil
