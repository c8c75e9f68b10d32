#pragma once
// The sound button's indicator: shows which way the sound switch stands.
#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"

namespace unveil {

class bt_sound : public Behaviour<bt_sound> {
 public:
  /// Entry 0 is shown while sound is on, entry 1 while it is off (layout).
  std::vector<Sprite> ar_sprite;
  /// The button's image (layout).
  Ref<image> img;

  /// Each frame: the image shows the sprite for the switch as it is stored now.
  void update() override;
  void remap_refs(const RefRemap& m) override { m(img); }
};

}  // namespace unveil
