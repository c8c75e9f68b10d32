#pragma once
// The hand hint: while a live run's finger is held but the blade is not following it (the advance
// to a new sub-stage lets go of the blade, so that it does not cut while the tower rises; a press
// that began on a control), a pulsing hand tells the player to lift and drag again.
#include "platform/scene.h"

namespace unveil {

class hint_lift : public Behaviour<hint_lift> {
 public:
  /// Seconds the finger must be held idle before the hint shows, so a quick re-grip never flashes it.
  static constexpr float kDelay = 0.35f;
  Ref<Object> skin;  ///< the hint (layout)

  bool shown() const { return skin && skin->active_self(); }
  void update() override;
  void remap_refs(const RefRemap& m) override { m(skin); }

 private:
  float held_ = 0;
};

}  // namespace unveil
