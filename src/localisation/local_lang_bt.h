#pragma once
// On the control that names the current language: shows entry languageNum of ar_langName each
// time it is enabled.
#include <string>
#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"

namespace unveil {

class local_lang_bt : public Behaviour<local_lang_bt> {
 public:
  Ref<text> tx;                          ///< (layout)
  std::vector<std::string> ar_langName;  ///< by language number, each name in its own language (layout)

  void on_enable() override;
  void remap_refs(const RefRemap& m) override { m(tx); }
};

}  // namespace unveil
