#pragma once
// The "reduced motion" switch of the main screen: a tap flips cam_shake's stored setting; its icon
// is gold with a check badge while motion is reduced, plain while the game moves freely.
#include "platform/scene.h"
#include "platform/ui.h"

namespace unveil {

class bt_motion : public Behaviour<bt_motion> {
 public:
  Ref<image> img;      ///< the button's icon (layout)
  Ref<Object> badge;   ///< shown while motion is reduced (layout)
  unveil::color color_off{1, 1, 1, 1};  ///< the icon's colour with full motion (layout)
  unveil::color color_on{1, 1, 1, 1};   ///< with reduced motion (layout)

  void OnClick();
  void update() override;
  void remap_refs(const RefRemap& m) override {
    m(img);
    m(badge);
  }
};

}  // namespace unveil
