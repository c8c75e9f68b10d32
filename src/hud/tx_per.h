#pragma once
// HUD label: the share of the sub-stage's blocks popped, "p %", p rounded to the nearest integer
// (halves to even). Written every frame while its screen is open.
#include <cstdint>
#include <string>

#include "platform/scene.h"
#include "platform/ui.h"

namespace unveil {

class tx_per : public Behaviour<tx_per> {
 public:
  Ref<text> tx;  ///< the label it writes (layout)
  void update() override;
  void remap_refs(const RefRemap& m) override { m(tx); }

  /// The text for `left` of `total` blocks still standing, in 32-bit floats; "0 %" with no blocks.
  static std::string text_for(int32_t left, int32_t total);
};

}  // namespace unveil
