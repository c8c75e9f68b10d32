#pragma once
// Stands on the focus stack for the quit dialog, not for its own object: back key on top opens
// gbj_quit.
#include "ui/androidEscapeBase.h"

namespace unveil {

class androidEscapeQuitOpen : public Behaviour<androidEscapeQuitOpen, androidEscapeBase> {
 public:
  Ref<Object> gbj_quit;  ///< the quit dialog (layout)
  void remap_refs(const RefRemap& m) override { m(gbj_quit); }

 protected:
  Object* focus_entry() override { return gbj_quit.get(); }
  void on_back() override {
    if (gbj_quit) gbj_quit->set_active(true);
  }
};

}  // namespace unveil
