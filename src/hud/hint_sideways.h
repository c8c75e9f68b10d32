#pragma once
// The sideways hint: while a live run's finger steers the blade but the tower stands still (the
// blade at the centre, as after the scene is built afresh), one line tells the player that a
// sideways drag turns the tower. It goes as soon as the tower turns or the finger lifts.
#include "platform/scene.h"

namespace unveil {

class hint_sideways : public Behaviour<hint_sideways> {
 public:
  /// Seconds the finger must steer a standing tower before the hint shows.
  static constexpr float kDelay = 1.0f;
  /// Below this blade x (either way) the tower counts as standing still: under 5 degrees a second.
  static constexpr float kStillX = 0.055f;
  Ref<Object> skin;  ///< the hint (layout)

  bool shown() const { return skin && skin->active_self(); }
  void update() override;
  void remap_refs(const RefRemap& m) override { m(skin); }

 private:
  float held_ = 0;
};

}  // namespace unveil
