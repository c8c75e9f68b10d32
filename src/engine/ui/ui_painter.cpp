/*
 * Each paint walks the active canvases and appends clipped, textured quads for the images and
 * texts it meets. Texts and icons are first laid out, or found in the layout cache, and their
 * glyphs are then rasterized on demand into a copy of the atlas held in memory. The quads only
 * name the atlas texture, so its changed rows are sent once, after the walk and before the caller
 * submits the list. If a glyph finds no room, a flag set deep in the walk makes paint empty the
 * atlas and start the frame over. Stale layouts are dropped last, when no pointer into the cache
 * is in use.
 */
#include "engine/ui/ui_painter.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/label_fit.h"
#include "engine/ui/shape_atlas.h"
#include "engine/ui/text_shaper.h"
#include "engine/ui/ui_tree.h"
#include "platform/clock.h"
#include "platform/log.h"

namespace unveil {

using ui_detail::intersect;
using ui_detail::Node;
using ui_detail::ShapeAtlas;

// Made afresh for each attempt of a paint. Rectangles and clips arrive in layout pixels and are
// scaled to the target only after clipping.
struct UiPainter::Emit {
  RenderList& list;
  float sx = 1, sy = 1;  // layout pixels to target pixels
  int order = 0;         // the sort order of the canvas being painted

  /// One quad, clipped to `clip` with its uv cut to match. v0 is the texture's top row.
  void quad(const Rect& r, float u0, float v0, float u1, float v1, color tint, TextureId tex, const Rect& clip) {
    if (r.w <= 0 || r.h <= 0 || tint.a <= 0.001f) return;
    Rect c = intersect(r, clip);
    if (c.w <= 0 || c.h <= 0) return;
    // The cut is carried over to the uv as fractions of the uncut rectangle. Rectangles grow
    // upward but texture rows run down, so v is measured from the top: a quad from y 0 to 50
    // clipped at 40 gives fvt = (50 - 40) / 50 = 0.2, and the texture starts a fifth of the way
    // down.
    float fu0 = (c.x - r.x) / r.w, fu1 = (c.x_max() - r.x) / r.w;
    float fvt = (r.y_max() - c.y_max()) / r.h, fvb = (r.y_max() - c.y) / r.h;
    ScreenQuad q;
    q.x = c.x * sx;
    q.y = c.y * sy;
    q.w = c.w * sx;
    q.h = c.h * sy;
    q.tint = tint;
    q.texture = tex;
    q.u0 = u0 + (u1 - u0) * fu0;
    q.u1 = u0 + (u1 - u0) * fu1;
    q.v0 = v0 + (v1 - v0) * fvt;
    q.v1 = v0 + (v1 - v0) * fvb;
    q.order = order;
    list.screen_quads.push_back(q);
  }
};

namespace {
/// A clamped, smoothed texture of `pic` for a UI sprite.
TextureId upload_sprite(Renderer& renderer, const Image& pic) {
  TextureDesc d;
  d.width = pic.width;
  d.height = pic.height;
  d.rgba = pic.rgba.data();
  d.repeat = false;
  d.smooth = true;
  return renderer.create_texture(d);
}

constexpr float U(float px) { return px / ShapeAtlas::kWidth; }
constexpr float V(float py) { return py / ShapeAtlas::kHeight; }

// The node's tint scales only the colour channels; its alpha fades separately.
color final_color(const unveil::color& c, const Node& n) {
  return {c.r * n.tint, c.g * n.tint, c.b * n.tint, c.a * n.alpha};
}

/// A rounded rectangle as nine quads cut from disk `d` of the atlas.
void nine_slice(UiPainter::Emit& e, TextureId atlas, const Rect& R, float radius, ShapeAtlas::Disk d, color tint,
                const Rect& clip) {
  const float cx = d.cx, cy = d.cy, ar = d.r;
  // Half the shorter side is the limit, so corners never overlap: a 100 x 20 box asked for radius
  // 30 gets 10. Its left and right strips then have no height, and quad drops them.
  float r = std::clamp(radius, 0.0f, std::min(R.w, R.h) * 0.5f);
  float xm = R.x + r, xM = R.x_max() - r, ym = R.y + r, yM = R.y_max() - r;
  // Each corner shows a quarter of the disk. The edge strips stretch the single line through its
  // centre, and the middle stretches the centre point, so the rim looks the same at any box size.
  float uL0 = U(cx - ar), uC = U(cx), uR1 = U(cx + ar);
  float vT0 = V(cy - ar), vC = V(cy), vB1 = V(cy + ar);
  if (r > 0) {
    e.quad({R.x, yM, r, r}, uL0, vT0, uC, vC, tint, atlas, clip);          // top-left
    e.quad({xM, yM, r, r}, uC, vT0, uR1, vC, tint, atlas, clip);           // top-right
    e.quad({R.x, R.y, r, r}, uL0, vC, uC, vB1, tint, atlas, clip);         // bottom-left
    e.quad({xM, R.y, r, r}, uC, vC, uR1, vB1, tint, atlas, clip);          // bottom-right
    e.quad({R.x, ym, r, yM - ym}, uL0, vC, uC, vC, tint, atlas, clip);     // left
    e.quad({xM, ym, r, yM - ym}, uC, vC, uR1, vC, tint, atlas, clip);      // right
    e.quad({xm, yM, xM - xm, r}, uC, vT0, uC, vC, tint, atlas, clip);      // top
    e.quad({xm, R.y, xM - xm, r}, uC, vC, uC, vB1, tint, atlas, clip);     // bottom
  }
  // With a radius of 0 this quad alone covers the whole rectangle.
  e.quad({xm, ym, xM - xm, yM - ym}, uC, vC, uC, vC, tint, atlas, clip);  // centre
}

/// A key naming everything of a font that changes its glyphs or their places.
std::string font_key(const Font& f) {
  std::string k = f.file + '#' + std::to_string(f.face) + '|' + f.script + '|' + (f.right_to_left ? "r" : "l") + '|' +
                  f.language + '|' + std::to_string(f.line_height);
  for (const FontFace& ff : f.fallback) k += '|' + ff.file + '#' + std::to_string(ff.index);
  return k;
}


}  // namespace

UiPainter::UiPainter(Renderer& renderer) : renderer_(renderer) {
  TextureDesc d;
  d.width = ShapeAtlas::kWidth;
  d.height = ShapeAtlas::kHeight;
  d.rgba = shapes_.pixels().data();
  d.format = TextureFormat::coverage8;
  d.repeat = false;
  d.smooth = true;
  d.mipmaps = false;  // drawn near 1:1; small shapes come from the atlas's small disks
  atlas_ = renderer_.create_texture(d);
  // The texture was just created from all the pixels, so the rows marked as changed are taken and
  // ignored; otherwise the first upload would send them again.
  int y0 = 0, y1 = 0;
  shapes_.take_dirty(y0, y1);
}

namespace {
// One pointer shared by all painters, set by each paint to that painter's own stats.
const UiPainter::TextStats*& last_stats() {
  static const UiPainter::TextStats* s = nullptr;
  return s;
}
}  // namespace

UiPainter::~UiPainter() {
  // Cleared only if it still points here, so it never dangles and a painter that painted later
  // keeps its report.
  if (last_stats() == &stats_) last_stats() = nullptr;
  if (atlas_) renderer_.destroy_texture(atlas_);
  for (auto& [k, t] : radials_)
    if (t) renderer_.destroy_texture(t);
}

const UiPainter::TextStats& UiPainter::last_text_stats() {
  static const TextStats none;
  return last_stats() ? *last_stats() : none;
}

void UiPainter::faces_arrived() {
  // Texts laid out while a face was on its way, and those that show a box, are laid out anew;
  // the boxes leave the atlas.
  for (auto it = texts_.begin(); it != texts_.end();) {
    const auto& L = it->second.layout;
    // Glyph 0 is the box drawn for a character that no face has.
    bool boxed = std::any_of(L.glyphs.begin(), L.glyphs.end(), [](const auto& g) { return g.glyph == 0; });
    if (L.waiting || boxed) it = texts_.erase(it);
    else ++it;
  }
  for (auto it = glyphs_.begin(); it != glyphs_.end();) {
    // The low 32 bits of the key are the glyph id, so this drops glyph 0 of every face and size.
    if ((it->first & 0xffffffffu) == 0) it = glyphs_.erase(it);
    else ++it;
  }
  ++stats_.face_arrivals;
  stats_.face_arrived_at = static_cast<long long>(time::frame_count());
}

void UiPainter::paint(RenderList& list, int width, int height) {
  ++frame_;
  // Polled before anything is laid out, so this frame already uses the new faces.
  if (ui_detail::poll_faces()) faces_arrived();
  last_stats() = &stats_;
  vec2 screen = ui_detail::screen_size();
  // Quads already in the list belong to the caller; a second attempt cuts back to here and so
  // discards only its own.
  const size_t first = list.screen_quads.size();
  // When the atlas fills up, its glyphs are dropped and the frame is painted again, so that
  // only what is on the screen now is packed. A frame that alone overflows it loses glyphs.
  group_caps_ready_ = false;  // worked out when the frame's first grouped label is painted
  for (int attempt = 0; attempt < 2; ++attempt) {
    list.screen_quads.resize(first);
    atlas_full_ = false;
    stats_.labels = stats_.boxes = stats_.waiting = 0;
    Emit e{list};
    // With an empty screen or target the scales stay at 1, which avoids a division by zero.
    if (screen.x > 0 && screen.y > 0 && width > 0 && height > 0) {
      e.sx = width / screen.x;
      e.sy = height / screen.y;
    }
    auto visit = [&](const Node& n) {
      // Clips only shrink going down the tree, so nothing below an empty one can show, and the
      // whole subtree is skipped.
      if (n.clip.w <= 0 || n.clip.h <= 0) return false;
      Object* o = n.object;
      for (size_t i = 0; i < o->component_count(); ++i) {
        Component* c = o->component(i);
        if (!c || !c->enabled()) continue;
        if (auto* img = component_cast<image>(c)) paint_image(n, *img, e);
        else if (auto* t = component_cast<text>(c)) paint_text(n, *t, e);
      }
      return true;
    };
    for (canvas* cv : ui_detail::active_canvases()) {
      // The visitor holds the emitter by reference, so every quad of this canvas carries its sort
      // order.
      e.order = cv->sort_order;
      ui_detail::walk(*cv, visit);
    }
    if (!atlas_full_) break;
    if (attempt == 0) {
      // Both must be emptied together, since the glyph entries hold places in the atlas that are
      // about to be reused. The laid-out texts stay: they hold glyph ids and positions, not atlas
      // places.
      shapes_.clear_glyphs();
      glyphs_.clear();
      ++repacks_;
    } else {
      log_warning_once("ui: the glyphs of one frame do not fit the atlas; some text is missing");
    }
  }
  stats_.faces_waiting = ui_detail::faces_waiting();
  upload();
  evict();
}

void UiPainter::upload() {
  int y0 = 0, y1 = 0;
  if (!atlas_ || !shapes_.take_dirty(y0, y1)) return;
  // Full rows from y0 up to but not including y1; the pixels hold one value each, so row y0 starts
  // at y0 * kWidth.
  renderer_.update_texture_region(atlas_, 0, y0, ShapeAtlas::kWidth, y1 - y0,
                           &shapes_.pixels()[static_cast<size_t>(y0) * ShapeAtlas::kWidth]);
}

void UiPainter::paint_image(const Node& n, const image& img, Emit& e) {
  color tint = final_color(img.color, n);
  if (tint.a <= 0.001f) return;
  const Rect& R = n.screen;
  Rect clip = n.clip;
  // A straight fill narrows the clip and leaves the rectangle alone, so corners and picture keep
  // their place instead of being squeezed. At 0.25 from the end, a 200 wide image shows only its
  // last 50 pixels.
  const float f = std::clamp(img.fill_amount, 0.0f, 1.0f);
  const bool from_end = img.origin == image::fill_origin::end;
  if (img.fill == image::fill_method::horizontal) {
    float w = R.w * f;
    clip = intersect(clip, {from_end ? R.x_max() - w : R.x, R.y, w, R.h});
  } else if (img.fill == image::fill_method::vertical) {
    float h = R.h * f;
    clip = intersect(clip, {R.x, from_end ? R.y_max() - h : R.y, R.w, h});
  }
  if ((img.fill == image::fill_method::horizontal || img.fill == image::fill_method::vertical) &&
      (clip.w <= 0 || clip.h <= 0))
    return;
  // Mirroring makes a scale negative, hence the absolute values; with uneven scales the smaller
  // one sets the corner radius.
  const float px_scale = std::min(std::fabs(n.xform.scale.x), std::fabs(n.xform.scale.y));
  const Sprite& s = img.sprite;

  // The radial mask is a texture of its own that stands in for the shape, so icons and textures
  // pass by here and are drawn whole below.
  if (img.fill == image::fill_method::radial && s.kind != Sprite::Kind::icon && s.kind != Sprite::Kind::texture) {
    if (f <= 0) return;
    TextureId t = radial_texture(s.kind == Sprite::Kind::circle, f);
    e.quad(R, 0, 0, 1, 1, tint, t, clip);
    return;
  }
  switch (s.kind) {
    case Sprite::Kind::none: {
      // Both uv corners are the disk's centre, so the whole quad samples one solid point and any
      // disk size would do.
      const ShapeAtlas::Disk d = ShapeAtlas::crisp(0);
      e.quad(R, U(d.cx), V(d.cy), U(d.cx), V(d.cy), tint, atlas_, clip);
      break;
    }
    case Sprite::Kind::rounded:
    case Sprite::Kind::soft: {
      const float r = s.radius * px_scale;
      const int level = ShapeAtlas::level_for(r);
      nine_slice(e, atlas_, R, r, s.kind == Sprite::Kind::soft ? ShapeAtlas::soft(level) : ShapeAtlas::crisp(level),
                 tint, clip);
      break;
    }
    case Sprite::Kind::circle: {
      // The longer side picks the disk, so a 40 x 20 circle uses the level for radius 20 and is
      // squashed, not enlarged, on the short side.
      const ShapeAtlas::Disk d = ShapeAtlas::crisp(ShapeAtlas::level_for(std::max(R.w, R.h) * 0.5f));
      e.quad(R, U(d.cx - d.r), V(d.cy - d.r), U(d.cx + d.r), V(d.cy + d.r), tint, atlas_, clip);
      break;
    }
    case Sprite::Kind::texture:
      e.quad(R, s.u0, s.v0, s.u1, s.v1, tint, s.texture, clip);
      break;
    case Sprite::Kind::icon: {
      // Rasterized for the shorter side: a 24 x 40 box at 1.5 pixels a unit asks for 36.
      int px = static_cast<int>(std::lround(std::min(n.local.w, n.local.h) * n.units_to_px));
      const TextEntry* t = icon_entry(s.glyph, px);
      if (!t) return;
      // Fit the glyph's inked box into the rectangle, centred, keeping its aspect.
      for (const ui_detail::PlacedGlyph& g : t->layout.glyphs) {
        const GlyphEntry* ge = glyph(g.face, g.glyph, t->layout.px);
        if (!ge || ge->slot.w <= 0) continue;
        const auto& sl = ge->slot;
        // A 30 x 20 glyph in a 60 x 60 box gets k = min(2, 3) = 2, is drawn 60 x 40, and sits 10
        // pixels up from the bottom.
        float k = std::min(R.w / sl.w, R.h / sl.h);
        float w = sl.w * k, h = sl.h * k;
        Rect r{R.x + (R.w - w) * 0.5f, R.y + (R.h - h) * 0.5f, w, h};
        e.quad(r, U(sl.x), V(sl.y), U(sl.x + sl.w), V(sl.y + sl.h), tint, atlas_, clip);
        break;  // one glyph an icon
      }
      break;
    }
  }
}

void UiPainter::paint_text(const Node& n, const text& t, Emit& e) {
  if (t.get_text().empty()) return;
  color tint = final_color(t.color, n);
  if (tint.a <= 0.001f) return;
  int cap = 0;
  if (t.size_group != 0) {
    // Done once per paint, and only if a grouped label is met. Members are measured with no cap,
    // through the same cache that painting uses. Groups are keyed by canvas root as well as
    // number, so equal numbers under different roots stay apart.
    if (!group_caps_ready_) {
      group_caps_ = ui_detail::size_group_caps([this](const text& member, const Node& at) {
        const TextEntry* te = text_entry(member, at, 0);
        return te ? te->layout.px : 0;
      });
      group_caps_ready_ = true;
    }
    if (auto it = group_caps_.find({ui_detail::canvas_root_of(n), t.size_group}); it != group_caps_.end()) cap = it->second;
  }
  const TextEntry* te = text_entry(t, n, cap);
  if (!te) return;
  const ui_detail::TextLayout& L = te->layout;
  ++stats_.labels;
  stats_.waiting += L.waiting ? 1 : 0;
  for (const ui_detail::PlacedGlyph& g : L.glyphs) stats_.boxes += g.glyph == 0 ? 1 : 0;
  // Mirrored rows keep their glyphs readable: only the rectangle flips.
  const float kx = std::fabs(n.xform.scale.x) / n.units_to_px, ky = std::fabs(n.xform.scale.y) / n.units_to_px;
  const Rect block = ui_detail::block_rect(t, n, L);
  float x = block.x, y = block.y;
  const float h = block.h;
  // Only text drawn 1:1 is snapped; scaled text keeps its fractional position.
  const bool whole_pixels = std::fabs(kx - 1) < 1e-4f && std::fabs(ky - 1) < 1e-4f;
  if (whole_pixels) {  // glyphs on whole pixels stay crisp
    x = std::round(x);
    y = std::round(y);
  }
  const float top = y + h;
  auto draw = [&](float dx, float dy, color c) {
    for (const ui_detail::PlacedGlyph& g : L.glyphs) {
      const GlyphEntry* ge = glyph(g.face, g.glyph, L.px);
      if (!ge || ge->slot.w <= 0) continue;
      const auto& sl = ge->slot;
      const float gx = x + (std::round(g.x) + ge->left) * kx;
      // Glyph positions run down from the block's top, while ge->top reaches up from the baseline.
      // With top 100, g.y 20, ge->top 15, height 18 and ky 1, the bottom edge is 100 - (20 - 15 +
      // 18) = 77 and the upper edge 95.
      const float gy = top - (std::round(g.y) - ge->top + sl.h) * ky;
      e.quad({gx + dx, gy + dy, sl.w * kx, sl.h * ky}, U(sl.x), V(sl.y), U(sl.x + sl.w), V(sl.y + sl.h), c, atlas_,
             n.clip);
    }
  };
  // Drawn first so that it lies beneath the text. It fades with the text's alpha, and its offset
  // keeps the sign of the scale, so it flips with a mirrored node.
  if (t.shadow) {
    unveil::color sc = t.shadow_color;
    sc.a *= tint.a;
    draw(t.shadow_offset.x * n.xform.scale.x, t.shadow_offset.y * n.xform.scale.y, sc);
  }
  draw(0, 0, tint);
}

const UiPainter::GlyphEntry* UiPainter::glyph(int face, uint32_t id, int px) {
  // Id in bits 0 to 31, size in the next 10, face in the 16 above. Keys stay distinct while sizes
  // are below 1024 and faces below 65536.
  const uint64_t key = (static_cast<uint64_t>(face & 0xffff) << 42) | (static_cast<uint64_t>(px & 0x3ff) << 32) | id;
  if (auto it = glyphs_.find(key); it != glyphs_.end()) return &it->second;
  // After the first failure, glyphs already packed are still drawn but no new one is tried; paint
  // sees the flag when the walk ends.
  if (atlas_full_) return nullptr;
  ui_detail::GlyphBitmap bm;
  if (!ui_detail::rasterize_glyph(face, id, px, bm)) return nullptr;
  GlyphEntry g;
  g.left = bm.left;
  g.top = bm.top;
  // A blank glyph such as a space takes no atlas room but is still stored, so it is not rasterized
  // again.
  if (bm.width > 0 && bm.height > 0) {
    if (!shapes_.allocate(bm.width, bm.height, g.slot)) {
      atlas_full_ = true;
      return nullptr;
    }
    shapes_.put(g.slot, bm.alpha.data());
  }
  return &(glyphs_[key] = g);
}

const UiPainter::TextEntry* UiPainter::text_entry(const text& t, const Node& n, int cap_px) {
  const ui_detail::TextStyle st = ui_detail::label_style(t, n);
  const int rect_w = static_cast<int>(std::lround(n.local.w * n.units_to_px));
  const int rect_h = static_cast<int>(std::lround(n.local.h * n.units_to_px));
  // The key must name everything that changes the layout; an input left out would let two
  // different labels share one entry.
  std::string key = font_key(t.font) + '|' + std::to_string(st.px) + '|' + std::to_string(st.wrap_px) + '|' +
                    std::to_string(st.align) + '|' + std::to_string(t.line_spacing) + '|';
  // The rectangle's size matters only when the text may shrink to it, so resizing other labels
  // does not multiply entries.
  if (t.shrink_to_fit) key += std::to_string(rect_w) + 'x' + std::to_string(rect_h) + ':' + std::to_string(t.min_font_size);
  // A cap that does not bite is left out: at style size 32 a cap of 32 reuses the uncapped entry,
  // while 24 adds its own.
  if (cap_px > 0 && cap_px < st.px) key += '<' + std::to_string(cap_px);
  key += '|';
  key += t.get_text();
  // Failed layouts are cached too and return null without another try until the entry is dropped.
  if (auto it = texts_.find(key); it != texts_.end()) {
    it->second.used = frame_;
    return it->second.layout.ok ? &it->second : nullptr;
  }
  TextEntry entry;
  entry.used = frame_;
  entry.layout = ui_detail::fit_label(t, n, cap_px);
  // Map elements keep their address when others are inserted, so the returned pointer holds until
  // this entry is erased.
  auto& slot = texts_[key] = std::move(entry);
  return slot.layout.ok ? &slot : nullptr;
}

const UiPainter::TextEntry* UiPainter::icon_entry(const std::string& glyph, int px) {
  if (glyph.empty() || px <= 0) return nullptr;
  // Icons share the texts' map, and with it their eviction; the prefix marks their keys.
  std::string key = "icon|" + std::to_string(px) + '|' + glyph;
  if (auto it = texts_.find(key); it != texts_.end()) {
    it->second.used = frame_;
    return it->second.layout.ok ? &it->second : nullptr;
  }
  ui_detail::TextStyle st;
  st.font = fonts::icons();
  st.px = px;
  TextEntry entry;
  entry.used = frame_;
  entry.layout = ui_detail::layout_text(st, glyph);
  auto& slot = texts_[key] = std::move(entry);
  return slot.layout.ok ? &slot : nullptr;
}

TextureId UiPainter::radial_texture(bool disk, float fraction) {
  constexpr int kSteps = 120;
  // Fractions are rounded to 120 steps so that a moving fill reuses textures: 0.333 becomes step
  // 40, key 40, or 1040 for a disk. At most 121 masks of each kind exist, kept until the painter
  // is destroyed.
  int q = std::clamp(static_cast<int>(std::lround(fraction * kSteps)), 0, kSteps);
  int key = (disk ? 1000 : 0) + q;
  if (auto it = radials_.find(key); it != radials_.end()) return it->second;
  Image pic = ShapeAtlas::radial(disk, static_cast<float>(q) / kSteps);
  return radials_[key] = upload_sprite(renderer_, pic);
}

void UiPainter::evict() {
  // Swept every 30th frame only. With a lifetime of 180, a text last used at frame 100 survives
  // the sweep at 270 (age 170) and goes at 300 (age 200).
  if (frame_ % 30 != 0) return;
  for (auto it = texts_.begin(); it != texts_.end();) {
    if (frame_ - it->second.used > static_cast<uint64_t>(std::max(1, text_lifetime_frames))) it = texts_.erase(it);
    else ++it;
  }
}

}  // namespace unveil
