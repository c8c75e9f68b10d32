#pragma once
// The first-run guide: during the player's first run, a card over the play area teaches the drag
// (while the guide ring round the statue breathes at the blade's height, showing the row the blade
// works on), then, once the player has dragged the blade and cut (the tap that starts the run cuts
// what stands at the blade, and has not taught the drag), one line on the traps that fill the boost. When that
// line has been read (or the boost has started) the stored flag "guide_done" is set to 1 and the
// guide never shows again. The card takes no touches: play goes on under it.
#include "platform/scene.h"
#include "platform/ui.h"

namespace unveil {

class guide;

class guide_intro : public Behaviour<guide_intro> {
 public:
  enum class en_step { drag, traps, done };
  /// The drag card stays at least this long, the traps line this long.
  static constexpr float kDragSeconds = 1.5f;
  static constexpr float kTrapsSeconds = 4.0f;
  /// How far (world units) the finger must have moved the blade before the drag counts as shown.
  static constexpr float kDragTravel = 0.25f;

  Ref<Object> card;   ///< shown while the guide speaks (layout)
  Ref<text> tx;       ///< its line (layout)
  Ref<Object> hand;   ///< a hand that mimes the drag on the first card (layout)
  Ref<Object> bolt;   ///< the boost's bolt, shown with the traps line (layout)

  static bool guide_done();
  static void guide_done(bool v);

  en_step step() const { return step_; }
  void update() override;
  void remap_refs(const RefRemap& m) override {
    m(card);
    m(tx);
    m(hand);
    m(bolt);
  }

 private:
  void show(bool on);
  en_step step_ = en_step::drag;
  float t_ = 0;
  float dragged_ = 0;  ///< how far the held finger has moved the blade this step
  vec3 last_{};
  bool held_ = false;
  vec2 hand_home_{};
  bool hand_home_set_ = false;
};

}  // namespace unveil
