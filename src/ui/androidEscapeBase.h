#pragma once
// The back-key focus stack. Every screen or pop-up that answers the back key carries one member of
// this family: enabling it appends its entry to ar_focus, disabling it removes the first occurrence
// of that entry, so the stack lists the answering objects in the order they were opened, the most
// recent last. When the back key goes down, only the member whose entry is the top acts.
//
// A member derives as `class androidEscapeGbj : public Behaviour<androidEscapeGbj, androidEscapeBase>`
// and overrides on_back() (and focus_entry() when its entry is not its own object).
#include <cstdint>
#include <vector>

#include "platform/scene.h"

namespace unveil {

class androidEscapeBase : public Component {
 public:
  /// The focus stack; entries compare by object identity and may repeat. Static: it outlives a
  /// reload of the game scene, whose old members take their entries off as they are disabled.
  static inline std::vector<Ref<Object>> ar_focus;
  /// Empties the stack and forgets the last press, as before any game.
  static void reset_statics() {
    ar_focus.clear();
    acted_frame_ = UINT64_MAX;
  }

  void on_enable() override;
  void on_disable() override;
  /// Acts when the back key went down this frame and this member's entry is the top. One press
  /// acts once: after a member has acted, the others let that frame's press go, even when the
  /// action (closing a dialog) has made one of them the top.
  void update() override;

 protected:
  androidEscapeBase() = default;
  androidEscapeBase(const androidEscapeBase&) = default;
  /// The entry this member stands for on the stack: its own object unless a member says otherwise.
  virtual Object* focus_entry() { return object(); }
  /// The member's action for the back key.
  virtual void on_back() {}

 private:
  /// The frame whose press a member has acted on; cleared in any frame without a press.
  static inline uint64_t acted_frame_ = UINT64_MAX;
};

}  // namespace unveil
