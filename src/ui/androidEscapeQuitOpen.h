#pragma once
// Stands on the focus stack for the quit dialog, not for its own object: back key on top opens
// gbj_quit. It belongs to the screen everything else opens over (the main screen), so its entry
// goes under those already open: a prompt opened just before that screen stays on top and takes the
// back key, and the quit dialog opens only with nothing above the screen.
#include "ui/androidEscapeBase.h"

namespace unveil {

class androidEscapeQuitOpen : public Behaviour<androidEscapeQuitOpen, androidEscapeBase> {
 public:
  Ref<Object> gbj_quit;  ///< the quit dialog (layout)
  void remap_refs(const RefRemap& m) override { m(gbj_quit); }

 protected:
  Object* focus_entry() override { return gbj_quit.get(); }
  void on_enable() override { ar_focus.insert(ar_focus.begin(), Ref<Object>(focus_entry())); }
  void on_back() override {
    if (gbj_quit) gbj_quit->set_active(true);
  }
};

}  // namespace unveil
