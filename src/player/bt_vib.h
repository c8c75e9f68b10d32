#pragma once
// The vibration button: flips the player's vibration switch and confirms switching on with a haptic.
#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"

namespace unveil {

class bt_vib : public Behaviour<bt_vib> {
 public:
  std::vector<Sprite> ar_sprite;  ///< [0] shown while vibration is on, [1] while it is off
  Ref<image> img;

  /// The switch, stored under "option_vib" (1 on, 0 off; absent reads as on), read at every use.
  static bool option_vib();
  static void option_vib(bool v);

  /// The button's click: flip the switch, then ask for a success haptic (which the switch just set
  /// off drops).
  void OnClick();
  /// Shows the sprite of the switch's state.
  void update() override;
  bool on_message(std::string_view name) override;
  void remap_refs(const RefRemap& m) override { m(img); }
};

}  // namespace unveil
