#pragma once
// The boost gauge: the bar's fill follows the blade's gauge and its colour says whether the boost
// is on. Written every frame while its screen is open.
#include "platform/scene.h"
#include "platform/ui.h"

namespace unveil {

class ui_boostBar : public Behaviour<ui_boostBar> {
 public:
  unveil::color color_off{1, 1, 1, 1};  ///< while not boosted (layout)
  unveil::color color_on{1, 1, 1, 1};   ///< while boosted (layout)
  Ref<image> img;                       ///< the bar, drawn filled to a fraction (layout)

  void update() override;
  void remap_refs(const RefRemap& m) override { m(img); }
};

}  // namespace unveil
