#pragma once
// HUD label: The score: "0" when it is 0 or less, else its decimal digits. Written every frame while its screen is open.
#include "platform/scene.h"
#include "platform/ui.h"

namespace unveil {

class tx_score : public Behaviour<tx_score> {
 public:
  Ref<text> tx;  ///< the label it writes (layout)
  void update() override;
  void remap_refs(const RefRemap& m) override { m(tx); }
};

}  // namespace unveil
