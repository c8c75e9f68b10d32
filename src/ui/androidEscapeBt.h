#pragma once
// Back key on top: performs a click of bt_target, running its handlers exactly as a tap does.
#include "platform/ui.h"
#include "ui/androidEscapeBase.h"

namespace unveil {

class androidEscapeBt : public Behaviour<androidEscapeBt, androidEscapeBase> {
 public:
  Ref<button> bt_target;  ///< (layout)
  void remap_refs(const RefRemap& m) override { m(bt_target); }

 protected:
  void on_back() override {
    if (bt_target) bt_target->click();
  }
};

}  // namespace unveil
