#pragma once
// On the game camera: keeps the statue in view under the HUD. As the sub-stages go down the
// statue's revealed part stands higher above the rows, and at the clear the tower rises with it;
// where its top would pass behind the HUD's top controls (score, stage bar, health, the cleared
// screen's title), the camera rises along its own up a little and then backs away, gliding, so
// the statue's top stays under the lowest of them. Back at the designed pose when nothing needs it.
#include <string_view>
#include <vector>

#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace unveil {

class statue_frame : public Behaviour<statue_frame> {
 public:
  Ref<camera> cam;           ///< the camera moved (layout)
  float margin = 24;         ///< reference pixels kept between the statue's top and the HUD
  float max_lift = 0.9f;     ///< world units the camera may rise before it backs away
  float max_back = 7.0f;     ///< world units the camera may back away
  float rate = 6.0f;         ///< share of the remaining way covered per second

  /// The lowest bottom edge, in screen pixels from the bottom, of the HUD controls shown now
  /// that the statue must stay under; the screen's height when none is shown.
  static float hud_bottom();
  /// The corners of a world-square box holding the statue's model (false without a statue).
  static bool statue_corners(vec3 (&out)[8]);
  /// Screen pixels from the bottom at which `cam` shows the world point `p`.
  static float screen_y(const camera& cam, vec3 p);

  void update() override;
  void remap_refs(const RefRemap& m) override { m(cam); }

 private:
  float lift_ = 0, back_ = 0;  ///< applied now, world units
};

}  // namespace unveil
