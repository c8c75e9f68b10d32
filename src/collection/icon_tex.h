#pragma once
// One variant icon of a collection row: an outer ring and an inner disc, coloured in the row
// template by the variant's palette.
#include "platform/scene.h"
#include "platform/ui.h"

namespace unveil {

class icon_tex : public Behaviour<icon_tex> {
 public:
  Ref<image> img_i;  ///< the inner part (layout)
  Ref<image> img_o;  ///< the outer part (layout)

  void setColor(color i, color o);
  void remap_refs(const RefRemap& m) override { m(img_i); m(img_o); }
};

}  // namespace unveil
