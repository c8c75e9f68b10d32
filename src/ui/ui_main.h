#pragma once
// The main screen's component: the developer's input that chooses the next stage's statue.
#include "platform/scene.h"
#include "platform/ui.h"

namespace unveil {

class ui_main : public Behaviour<ui_main> {
 public:
  static inline ui_main* instance = nullptr;
  /// A whole number other than 0 typed here is the next stage's statue (layout).
  Ref<input_field> if_cheatStatue;

  void awake() override;
  void on_destroy() override;
  void remap_refs(const RefRemap& m) override { m(if_cheatStatue); }
};

}  // namespace unveil
