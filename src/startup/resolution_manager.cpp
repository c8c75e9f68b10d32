/*
 * Records each camera's designed field of view in awake and derives every later view from that
 * record, not from the current view, so running the check each frame does not compound the
 * widening.
 */
#include "startup/resolution_manager.h"

#include "platform/device.h"

namespace unveil {

void resolution_manager::awake() {
  instance = this;
  minWidthRatio = ref_resolution.x / ref_resolution.y;
  minHeightRatio = ref_resolution.y / ref_resolution.x;
  cam_zoomOutSValue.assign(cam_fov.size(), 0.0f);
  for (size_t i = 0; i < cam_fov.size(); ++i)
    if (cam_fov[i]) cam_zoomOutSValue[i] = cam_fov[i]->field_of_view();
  check();
}

void resolution_manager::on_destroy() {
  if (instance == this) instance = nullptr;
}

void resolution_manager::check() {
  const float w = static_cast<float>(device().screen_width());
  const float h = static_cast<float>(device().screen_height());
  // Without a height there is no aspect to compute, so the cameras keep their present state.
  if (h <= 0.0f) return;
  const float aspect = w / h;
  if (restrictWith && aspect < minWidthRatio) {
    // On a 1080 x 2400 screen the aspect is 0.45, so 0.5625 / 0.45 = 1.25 and the factor is 0.25 *
    // 0.8 + 1 = 1.2. A camera of weight 0.5 then gets 1.1, turning 60 degrees into 66.
    fovRatio = (minWidthRatio / aspect - 1.0f) * 0.8f + 1.0f;
    for (size_t i = 0; i < cam_fov.size(); ++i) {
      // A weight missing from the layout counts as 0: that camera keeps its designed view.
      float weight = i < cam_fov_ratio.size() ? cam_fov_ratio[i] : 0.0f;
      if (cam_fov[i]) cam_fov[i]->field_of_view(getFloatMutiplyToOne(fovRatio, weight) * cam_zoomOutSValue[i]);
    }
    // A safe height of 2160 out of 2400 gives r = 0.9 and a bottom edge at 0.05, centring the view
    // vertically.
    const float r = device().safe_area().height / h;
    for (auto& cam : cam_safeArea)
      if (cam) cam->rect(ViewRect{0.0f, (1.0f - r) * 0.5f, 1.0f, r});
  } else {
    fovRatio = 1.0f;
    for (size_t i = 0; i < cam_fov.size(); ++i)
      if (cam_fov[i]) cam_fov[i]->field_of_view(cam_zoomOutSValue[i]);
  }
}

}  // namespace unveil
