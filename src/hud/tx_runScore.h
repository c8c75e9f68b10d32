#pragma once
// Game-over label: what this run added to the score, "+N this run".
#include "platform/scene.h"
#include "platform/ui.h"

namespace unveil {

class tx_runScore : public Behaviour<tx_runScore> {
 public:
  Ref<text> tx;  ///< the label it writes (layout)
  /// The line for a run that popped `n` blocks.
  static std::string text_for(int32_t n);
  void update() override;
  void remap_refs(const RefRemap& m) override { m(tx); }
};

}  // namespace unveil
