#pragma once
// The vibration button: flips the player's vibration switch and confirms switching on with a haptic.
#include "platform/scene.h"

namespace unveil {

class bt_vib : public Behaviour<bt_vib> {
 public:
  /// The switch, stored under "option_vib" (1 on, 0 off; absent reads as on), read at every use.
  static bool option_vib();
  static void option_vib(bool v);

  /// The button's click: flip the switch, then ask for a success haptic (which the switch just set
  /// off drops).
  void OnClick();
  bool on_message(std::string_view name) override;
};

}  // namespace unveil
