#pragma once
// HUD label: "BEST " followed by the score. Written every frame while its screen is open.
#include "platform/scene.h"
#include "platform/ui.h"

namespace unveil {

class tx_bestScore : public Behaviour<tx_bestScore> {
 public:
  Ref<text> tx;  ///< the label it writes (layout)
  void update() override;
  void remap_refs(const RefRemap& m) override { m(tx); }
};

}  // namespace unveil
