#pragma once
// A web page's safe area: the part of the game's canvas that no notch, status bar, rounded corner
// or home-indicator strip covers, from what the browser reports in CSS pixels.
#include "platform/device.h"

namespace unveil {

struct PageGeometry {
  float view_width = 0, view_height = 0;  ///< the layout viewport
  /// The canvas's box in the viewport (top-left origin, y down).
  float canvas_left = 0, canvas_top = 0, canvas_width = 0, canvas_height = 0;
  /// env(safe-area-inset-top / right / bottom / left): how far each edge of the viewport is covered.
  float inset_top = 0, inset_right = 0, inset_bottom = 0, inset_left = 0;
  /// The canvas's drawing buffer in pixels (what the game draws and lays out in).
  int pixel_width = 0, pixel_height = 0;
};

/// The uncovered part of the canvas in its pixels, origin bottom-left (as Device::safe_area). The
/// whole canvas when nothing covers it or the geometry makes no sense; a canvas that stands clear
/// of the covered edges (a column in a wide window) keeps those sides whole.
SafeArea page_safe_area(const PageGeometry& g);

}  // namespace unveil
