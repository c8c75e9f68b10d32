#pragma once
// Fits the cameras to the screen's shape: on screens narrower than the 720 x 1280 reference it
// widens chosen cameras' vertical fields of view and fits others to the safe area's height.
// Checked every frame, so a rotation or resize is followed at once.
#include <vector>

#include "platform/math.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace unveil {

class resolution_manager : public Behaviour<resolution_manager> {
 public:
  static inline resolution_manager* instance = nullptr;

  bool restrictWith = true;
  vec2 ref_resolution{720, 1280};
  float minWidthRatio = 0.5625f;
  float minHeightRatio = 1.7777f;
  std::vector<Ref<camera>> cam_safeArea;    ///< layout
  std::vector<Ref<camera>> cam_fov;         ///< layout
  std::vector<float> cam_fov_ratio;         ///< layout, one per cam_fov entry
  std::vector<float> cam_zoomOutSValue;     ///< designed fields of view, taken in awake
  float fovRatio = 1.0f;

  /// Moves the factor `f` towards 1 by the weight `r`: (f - 1) * r + 1.
  static float getFloatMutiplyToOne(float f, float r) { return (f - 1.0f) * r + 1.0f; }

  void awake() override;
  void update() override { check(); }
  void on_destroy() override;
  void check();
};

}  // namespace unveil
