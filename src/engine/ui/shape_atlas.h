#pragma once
// The one texture every plain, rounded, circular and soft UI shape is cut from, so that they all
// draw in one batch: a crisp disk, a soft (fading) disk, and a white centre for plain rectangles.
// Rounded rectangles are nine quads: four disk quadrants as corners, edge strips from one row or
// column of the disk, and the white centre.
#include "platform/render.h"

namespace unveil::ui_detail {

struct ShapeAtlas {
  static constexpr int kWidth = 256, kHeight = 128;
  static constexpr float kRadius = 60;  ///< pixels, of both disks
  /// Disk centres in pixels (x from the left, y from the top).
  static constexpr float kCrispX = 64, kSoftX = 192, kCenterY = 64;

  /// The atlas picture (RGBA, rows from the top).
  static Image build();
  /// Radial fill mask over a disk (circle) or a square, `steps`-quantised fraction, clockwise from
  /// the top. Used only for radial fills, so kept out of the atlas.
  static Image radial(bool disk, float fraction, int size = 128);
};

}  // namespace unveil::ui_detail
