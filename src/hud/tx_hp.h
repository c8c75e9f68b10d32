#pragma once
// HUD label: "hp " followed by the blade's health with two decimals. Written every frame while its screen is open.
#include "platform/scene.h"
#include "platform/ui.h"

namespace unveil {

class tx_hp : public Behaviour<tx_hp> {
 public:
  Ref<text> tx;  ///< the label it writes (layout)
  void update() override;
  void remap_refs(const RefRemap& m) override { m(tx); }
};

}  // namespace unveil
