#pragma once
// "ver." followed by the build's version string, written once before the first frame.
#include "platform/scene.h"
#include "platform/ui.h"

namespace unveil {

class tx_version : public Behaviour<tx_version> {
 public:
  Ref<text> tx;  ///< the label it writes (layout)
  void start() override;
  void remap_refs(const RefRemap& m) override { m(tx); }
};

}  // namespace unveil
