#pragma once
// The one texture the whole UI draws from, so that a screen draws in a few calls. It holds
// coverage only (one byte a pixel, drawn as white with that alpha and tinted per quad).
//
// At its top-left sit the shapes: a crisp disk, a soft (fading) disk and a white centre, each at
// four sizes (radius 60, 30, 15 and 7.5 pixels), so a small circle is cut from a small disk and
// stays smooth without mipmaps. Rounded rectangles are nine quads: four disk quadrants as corners,
// edge strips from one row or column of the disk, and the white centre. The rest holds glyphs,
// packed in shelves; when no shelf has room the glyphs are dropped together and packed anew.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/render.h"

namespace unveil::ui_detail {

class ShapeAtlas {
 public:
  /// 2048 x 960 coverage bytes: 1.875 MiB of texture memory, whatever was shown.
  static constexpr int kWidth = 2048, kHeight = 960;
  static constexpr int kLevels = 4;
  static constexpr int kShapeWidth = 480, kShapeHeight = 128;

  /// A disk in atlas pixels (x from the left, y from the top).
  struct Disk {
    float cx, cy, r;
  };
  static Disk crisp(int level);
  static Disk soft(int level);
  /// The smallest level whose disk radius is at least `radius_px` (0 when none is).
  static int level_for(float radius_px);

  struct Slot {
    int x = 0, y = 0, w = 0, h = 0;
  };

  ShapeAtlas();
  /// Coverage, one byte a pixel, rows from the top (kWidth bytes a row).
  const std::vector<uint8_t>& pixels() const { return pixels_; }
  uint8_t coverage(int x, int y) const { return pixels_[static_cast<size_t>(y) * kWidth + x]; }
  /// Room for a `w` x `h` picture; false when the glyph area is full.
  bool allocate(int w, int h, Slot& out);
  /// Writes `alpha` (w x h coverage, rows from the top) into the slot.
  void put(const Slot& s, const uint8_t* alpha);
  /// Drops every glyph; the shapes stay.
  void clear_glyphs();
  /// The rows written since the last call ([y0, y1)); false when none.
  bool take_dirty(int& y0, int& y1);
  /// Pixels of the glyph area taken by glyphs and their padding.
  size_t used_pixels() const { return used_; }
  static constexpr size_t bytes() { return static_cast<size_t>(kWidth) * kHeight; }

  /// Radial fill mask over a disk (circle) or a square, clockwise from the top. Used only for
  /// radial fills, so kept out of the atlas.
  static Image radial(bool disk, float fraction, int size = 128);

 private:
  struct Shelf {
    int y, h, x;
  };
  void mark(int y0, int y1);
  std::vector<uint8_t> pixels_;
  std::vector<Shelf> shelves_;
  int next_y_ = 0;
  size_t used_ = 0;
  int dirty0_ = 0, dirty1_ = 0;
};

}  // namespace unveil::ui_detail
