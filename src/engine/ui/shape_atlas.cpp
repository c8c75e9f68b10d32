#include "engine/ui/shape_atlas.h"

#include <algorithm>
#include <cmath>

namespace unveil::ui_detail {
namespace {
void put(Image& img, int x, int y, float coverage) {
  uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
  p[0] = p[1] = p[2] = 255;
  p[3] = static_cast<uint8_t>(std::lround(std::clamp(coverage, 0.0f, 1.0f) * 255));
}
float smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}
}  // namespace

Image ShapeAtlas::build() {
  Image img;
  img.width = kWidth;
  img.height = kHeight;
  img.rgba.assign(static_cast<size_t>(kWidth) * kHeight * 4, 0);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      float py = y + 0.5f;
      if (x < kWidth / 2) {
        float d = std::hypot(x + 0.5f - kCrispX, py - kCenterY);
        put(img, x, y, kRadius - d + 0.5f);  // one pixel of anti-aliasing at full size
      } else {
        float d = std::hypot(x + 0.5f - kSoftX, py - kCenterY);
        put(img, x, y, smooth(1 - d / kRadius));
      }
    }
  return img;
}

Image ShapeAtlas::radial(bool disk, float fraction, int size) {
  Image img;
  img.width = img.height = size;
  img.rgba.assign(static_cast<size_t>(size) * size * 4, 0);
  const float c = size * 0.5f, r = size * 0.5f;
  const float limit = std::clamp(fraction, 0.0f, 1.0f) * 2 * kPi;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float dx = x + 0.5f - c, dy = c - (y + 0.5f);  // y up
      float a = std::atan2(dx, dy);                   // 0 at the top, clockwise
      if (a < 0) a += 2 * kPi;
      float cover = disk ? std::clamp(r - std::hypot(dx, dy) + 0.5f, 0.0f, 1.0f) : 1.0f;
      // Soft edge along the sweep's end, a pixel wide at the rim.
      float edge = std::clamp((limit - a) * std::max(1.0f, std::hypot(dx, dy)) + 0.5f, 0.0f, 1.0f);
      put(img, x, y, fraction >= 1 ? cover : cover * edge);
    }
  return img;
}

}  // namespace unveil::ui_detail
