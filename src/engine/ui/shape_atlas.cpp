/*
 * Draws the disks once into a one-byte-per-pixel texture and packs glyph coverage around them in
 * shelves. A glyph needs allocate for its slot, then put for its pixels; both the constructor and
 * put widen one dirty row range, which take_dirty hands over and empties. clear_glyphs restarts
 * the packing, so slots given out before it no longer hold their glyphs.
 */
#include "engine/ui/shape_atlas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace unveil::ui_detail {
namespace {
constexpr int kPad = 1;  // empty pixels right of and below each glyph, so smoothing never bleeds

uint8_t to_byte(float coverage) { return static_cast<uint8_t>(std::lround(std::clamp(coverage, 0.0f, 1.0f) * 255)); }
void put_pixel(Image& img, int x, int y, float coverage) {
  uint8_t* p = &img.rgba[(static_cast<size_t>(y) * img.width + x) * 4];
  p[0] = p[1] = p[2] = 255;
  p[3] = static_cast<uint8_t>(std::lround(std::clamp(coverage, 0.0f, 1.0f) * 255));
}
float smooth(float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  return t * t * (3 - 2 * t);
}
int cell(int level) { return 128 >> level; }
// Each level takes two cells side by side, crisp then soft: levels start at 0, 256, 384 and 448
// and end at 480, which is kShapeWidth.
int cell_x(int level) {
  int x = 0;
  for (int l = 0; l < level; ++l) x += 2 * cell(l);
  return x;
}
}  // namespace

ShapeAtlas::Disk ShapeAtlas::crisp(int level) {
  level = std::clamp(level, 0, kLevels - 1);
  const float c = static_cast<float>(cell(level));
  return {cell_x(level) + c * 0.5f, c * 0.5f, c * (60.0f / 128.0f)};
}

ShapeAtlas::Disk ShapeAtlas::soft(int level) {
  Disk d = crisp(level);
  d.cx += static_cast<float>(cell(std::clamp(level, 0, kLevels - 1)));
  return d;
}

// Relies on radii halving from level to level: 20 pixels takes level 1 (radius 30), as level 2 has
// only 15.
int ShapeAtlas::level_for(float radius_px) {
  int level = 0;
  while (level + 1 < kLevels && crisp(level + 1).r >= radius_px) ++level;
  return level;
}

ShapeAtlas::ShapeAtlas() {
  pixels_.assign(bytes(), 0);
  auto at = [&](int x, int y) -> uint8_t& { return pixels_[static_cast<size_t>(y) * kWidth + x]; };
  for (int level = 0; level < kLevels; ++level) {
    const Disk c = crisp(level), s = soft(level);
    const int n = cell(level), x0 = cell_x(level);
    for (int y = 0; y < n; ++y)
      for (int x = 0; x < 2 * n; ++x) {
        const float px = x0 + x + 0.5f, py = y + 0.5f;
        // Measured from pixel centres, coverage is one half exactly on the radius.
        if (x < n) at(x0 + x, y) = to_byte(c.r - std::hypot(px - c.cx, py - c.cy) + 0.5f);  // 1 px edge
        else at(x0 + x, y) = to_byte(smooth(1 - std::hypot(px - s.cx, py - s.cy) / s.r));
      }
  }
  // Leaves the disks alone but marks all rows dirty, so the first take_dirty includes them.
  clear_glyphs();
}

bool ShapeAtlas::allocate(int w, int h, Slot& out) {
  if (w <= 0 || h <= 0) return false;
  // Heights are rounded up so that similar glyphs share shelves: a glyph 20 high needs 21 and
  // belongs to a 24-pixel shelf.
  const int need_w = w + kPad, need_h = h + kPad;
  if (need_w > kWidth - kPad) return false;
  // A shelf of the glyph's height class with room left; else a new shelf; else any shelf tall
  // enough with room (wasting height beats dropping every glyph).
  const int shelf_h = need_h <= 64 ? (need_h + 7) / 8 * 8 : (need_h + 15) / 16 * 16;
  Shelf* best = nullptr;
  for (Shelf& s : shelves_)
    if (s.h >= need_h && s.h <= shelf_h && s.x + need_w <= kWidth) {
      best = &s;
      break;
    }
  if (!best && next_y_ + shelf_h <= kHeight) {
    shelves_.push_back({next_y_, shelf_h, kPad});
    next_y_ += shelf_h;
    // Taken after the push, which may move the vector's elements.
    best = &shelves_.back();
  }
  if (!best)
    for (Shelf& s : shelves_)
      if (s.h >= need_h && s.x + need_w <= kWidth && (!best || s.h < best->h)) best = &s;
  if (!best) return false;
  out = {best->x, best->y, w, h};
  best->x += need_w;
  used_ += static_cast<size_t>(need_w) * need_h;
  return true;
}

// `alpha` is packed at s.w bytes a row, unlike the atlas; the slot must come from allocate, as its
// position is not checked.
void ShapeAtlas::put(const Slot& s, const uint8_t* alpha) {
  for (int y = 0; y < s.h; ++y) {
    std::copy_n(alpha + static_cast<size_t>(y) * s.w, s.w, &pixels_[static_cast<size_t>(s.y + y) * kWidth + s.x]);
  }
  mark(s.y, s.y + s.h);
}

void ShapeAtlas::clear_glyphs() {
  // The strip beside the shapes is the first shelf; the rows under them follow.
  for (int y = 0; y < kHeight; ++y) {
    const int x0 = y < kShapeHeight ? kShapeWidth : 0;
    std::fill_n(&pixels_[static_cast<size_t>(y) * kWidth + x0], kWidth - x0, uint8_t{0});
  }
  shelves_.clear();
  // At 128 high, this strip takes glyphs needing 113 to 128 rows at first; shorter ones go there
  // when no new shelf fits.
  shelves_.push_back({0, kShapeHeight, kShapeWidth + kPad});
  next_y_ = kShapeHeight + kPad;
  used_ = 0;
  mark(0, kHeight);
}

// Keeps one range, not a list: rows 10 to 20 and 300 to 310 become 10 to 310.
void ShapeAtlas::mark(int y0, int y1) {
  if (dirty1_ <= dirty0_) {
    dirty0_ = y0;
    dirty1_ = y1;
  } else {
    dirty0_ = std::min(dirty0_, y0);
    dirty1_ = std::max(dirty1_, y1);
  }
}

bool ShapeAtlas::take_dirty(int& y0, int& y1) {
  if (dirty1_ <= dirty0_) return false;
  y0 = dirty0_;
  y1 = dirty1_;
  dirty0_ = dirty1_ = 0;
  return true;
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
      // Swapping the usual atan2 arguments puts zero at the top and turns clockwise.
      float a = std::atan2(dx, dy);                   // 0 at the top, clockwise
      if (a < 0) a += 2 * kPi;
      float cover = disk ? std::clamp(r - std::hypot(dx, dy) + 0.5f, 0.0f, 1.0f) : 1.0f;
      // Soft edge along the sweep's end, a pixel wide at the rim.
      float edge = std::clamp((limit - a) * std::max(1.0f, std::hypot(dx, dy)) + 0.5f, 0.0f, 1.0f);
      // A full sweep skips the edge, which would otherwise leave a faint seam at the top.
      put_pixel(img, x, y, fraction >= 1 ? cover : cover * edge);
    }
  return img;
}

}  // namespace unveil::ui_detail
