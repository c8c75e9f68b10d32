#pragma once
// The health bar beside the "hp" label: its fill follows the blade's health, and below
// pointer::kHpLow it turns red and its chip pulses. Crossing under that line plays the soft
// "warn" sound and a haptic once; health back above it re-arms the warning.
#include "platform/scene.h"
#include "platform/ui.h"

namespace unveil {

class ui_hpBar : public Behaviour<ui_hpBar> {
 public:
  Ref<image> img;            ///< the bar, drawn filled to a fraction (layout)
  Ref<image> icon;           ///< the heart, red and beating with the bar when low (layout)
  Ref<Object> chip;          ///< what pulses while health is low (layout)
  unveil::color color_ok{1, 1, 1, 1};   ///< (layout)
  unveil::color color_low{1, 0, 0, 1};  ///< (layout)
  unveil::color icon_ok{1, 1, 1, 1};    ///< (layout)

  bool low() const { return low_; }

  void on_enable() override;
  void update() override;
  void remap_refs(const RefRemap& m) override {
    m(img);
    m(icon);
    m(chip);
  }

 private:
  bool low_ = false;
  float t_ = 0;
};

}  // namespace unveil
