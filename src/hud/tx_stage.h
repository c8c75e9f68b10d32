#pragma once
// HUD label: The stage being played. Written every frame while its screen is open.
#include "platform/scene.h"
#include "platform/ui.h"

namespace unveil {

class tx_stage : public Behaviour<tx_stage> {
 public:
  Ref<text> tx;  ///< the label it writes (layout)
  void update() override;
  void remap_refs(const RefRemap& m) override { m(tx); }
};

}  // namespace unveil
