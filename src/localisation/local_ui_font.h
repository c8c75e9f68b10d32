#pragma once
// On a label that shows no table text but must be drawn in the language's font (a language's own
// name, a number): in every language but 1 it takes localStr's font and line-spacing factor when
// created; in language 1 it keeps the font and spacing it was designed with.
#include "platform/scene.h"
#include "platform/ui.h"

namespace unveil {

class local_ui_font : public Behaviour<local_ui_font> {
 public:
  Ref<text> tx;  ///< the label on the same object, found when created (only when its font changes)

  void awake() override;
  void remap_refs(const RefRemap& m) override { m(tx); }
};

}  // namespace unveil
