#pragma once
// On a label whose text comes from the string table: when created, gives the label the current
// language's font (with the line-spacing factor for font_global) and the text of `code`.
#include <string>
#include <utility>

#include "platform/scene.h"
#include "platform/ui.h"

namespace unveil {

class local_ui_tx : public Behaviour<local_ui_tx> {
 public:
  /// The code can come with the component, for a label made on an object already active (which
  /// is created, and so localised, the moment it is added).
  explicit local_ui_tx(std::string code_ = {}) : code(std::move(code_)) {}

  std::string code;  ///< the string code of the label's text (layout)
  Ref<text> tx;      ///< the label on the same object, found when created

  void awake() override;
  void remap_refs(const RefRemap& m) override { m(tx); }
};

}  // namespace unveil
