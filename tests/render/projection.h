#pragma once
// Where a world point lands on a frame, for render tests that look at the pixels they expect.
#include "platform/render.h"

namespace unveil::testing {

/// Pixel (from the top-left) where `world` lands for camera `cam` in a w x h frame; false when it
/// is behind the camera or outside the frame.
inline bool project_to_pixel(const Camera& cam, vec3 world, int w, int h, int& px, int& py) {
  mat4 vp = cam.projection_matrix(float(w) / float(h)) * cam.view_matrix();
  const float* m = vp.m;
  float x = m[0] * world.x + m[4] * world.y + m[8] * world.z + m[12];
  float y = m[1] * world.x + m[5] * world.y + m[9] * world.z + m[13];
  float ww = m[3] * world.x + m[7] * world.y + m[11] * world.z + m[15];
  if (ww <= 0) return false;
  px = static_cast<int>((x / ww * 0.5f + 0.5f) * w);
  py = static_cast<int>((1 - (y / ww * 0.5f + 0.5f)) * h);
  return px >= 0 && py >= 0 && px < w && py < h;
}

}  // namespace unveil::testing
