/*
 * Intersects the uncovered part of the viewport with the canvas box, scales the result from CSS
 * pixels to drawing-buffer pixels on each axis, and flips it to a bottom-left origin. Geometry
 * that cannot be used gives the whole canvas.
 */
#include "engine/device/page_safe_area.h"

#include <algorithm>
#include <cmath>

namespace unveil {

SafeArea page_safe_area(const PageGeometry& g) {
  const SafeArea whole{0, 0, static_cast<float>(g.pixel_width), static_cast<float>(g.pixel_height)};
  auto bad = [](float v) { return !std::isfinite(v); };
  // This test has to come first: a NaN compares false with everything, so it would slip through
  // the size checks below.
  for (float v : {g.view_width, g.view_height, g.canvas_left, g.canvas_top, g.canvas_width, g.canvas_height,
                  g.inset_top, g.inset_right, g.inset_bottom, g.inset_left})
    if (bad(v)) return whole;
  if (g.pixel_width <= 0 || g.pixel_height <= 0 || g.canvas_width <= 0 || g.canvas_height <= 0) return whole;
  // The uncovered part of the viewport, then of the canvas, in CSS pixels.
  const float left = std::max(0.0f, g.inset_left), top = std::max(0.0f, g.inset_top);
  const float right = g.view_width - std::max(0.0f, g.inset_right);
  const float bottom = g.view_height - std::max(0.0f, g.inset_bottom);
  const float x0 = std::max(left, g.canvas_left), x1 = std::min(right, g.canvas_left + g.canvas_width);
  const float y0 = std::max(top, g.canvas_top), y1 = std::min(bottom, g.canvas_top + g.canvas_height);
  if (x1 <= x0 || y1 <= y0) return whole;  // insets that leave nothing: a browser's mistake
  const float sx = g.pixel_width / g.canvas_width, sy = g.pixel_height / g.canvas_height;
  // Whole pixels, never past the canvas.
  const float px0 = std::round((x0 - g.canvas_left) * sx), px1 = std::round((x1 - g.canvas_left) * sx);
  const float py_top = std::round((y0 - g.canvas_top) * sy), py_bottom = std::round((y1 - g.canvas_top) * sy);
  SafeArea a;
  a.x = std::clamp(px0, 0.0f, whole.width);
  a.width = std::clamp(px1, 0.0f, whole.width) - a.x;
  // With a buffer 2400 high at scale 3 and 50 CSS pixels covered at the top, py_top is 150 and
  // py_bottom 2400, so y is 0 and the height 2250.
  a.y = std::clamp(whole.height - py_bottom, 0.0f, whole.height);  // bottom-left origin
  a.height = std::clamp(whole.height - py_top, 0.0f, whole.height) - a.y;
  return a;
}

}  // namespace unveil
