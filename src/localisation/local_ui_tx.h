#pragma once
// On a label whose text comes from the string table: when created, gives the label the current
// language's font (with the line-spacing factor for font_global) and the text of `code`.
#include <string>

#include "platform/scene.h"
#include "platform/ui.h"

namespace unveil {

class local_ui_tx : public Behaviour<local_ui_tx> {
 public:
  std::string code;  ///< the string code of the label's text (layout)
  Ref<text> tx;      ///< the label on the same object, found when created

  void awake() override;
  void remap_refs(const RefRemap& m) override { m(tx); }
};

}  // namespace unveil
