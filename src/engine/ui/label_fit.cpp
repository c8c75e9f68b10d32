/*
 * Turns a label's settings into pixel sizes at its node, lays the text out and places the
 * resulting block on the screen. Style and minimum size are both scaled by units_to_px, and
 * fit_label() chooses between them. size_group_caps() finds the smallest fit in each group, which
 * fit_label() can take as its cap.
 */
#include "engine/ui/label_fit.h"

#include <algorithm>
#include <cmath>

namespace unveil::ui_detail {
namespace {
// Alignments count row by row, three to a row: value 5 gives column 2 (right) and row 1 (middle).
int align_h(text::align a) { return static_cast<int>(a) % 3; }
int align_v(text::align a) { return static_cast<int>(a) / 3; }  // 0 upper, 1 middle, 2 lower
}  // namespace

TextStyle label_style(const text& t, const Node& n) {
  TextStyle st;
  st.font = t.font;
  st.px = std::max(1, static_cast<int>(std::lround(t.font_size * n.units_to_px)));
  st.line_spacing = t.line_spacing;
  st.wrap_px = t.wrap ? static_cast<int>(std::lround(n.local.w * n.units_to_px)) : 0;
  st.align = align_h(t.alignment);
  return st;
}

int label_min_px(const text& t, const Node& n) {
  return std::max(1, static_cast<int>(std::lround(t.min_font_size * n.units_to_px)));
}

TextLayout fit_label(const text& t, const Node& n, int cap_px) {
  TextStyle st = label_style(t, n);
  int min_px = label_min_px(t, n);
  if (cap_px > 0 && cap_px < st.px) {
    st.px = cap_px;
    // The minimum comes down with the cap, or the range would be upside down: a cap of 12 with a
    // minimum of 14 fits at 12.
    min_px = std::min(min_px, cap_px);
  }
  if (!t.shrink_to_fit) return layout_text(st, t.get_text());
  const int w = static_cast<int>(std::lround(n.local.w * n.units_to_px));
  const int h = static_cast<int>(std::lround(n.local.h * n.units_to_px));
  return best_fit(st, t.get_text(), w, h, min_px);
}

Rect block_rect(const text& t, const Node& n, const TextLayout& l) {
  // The layout is in pixels at units_to_px, so that factor is divided out before the node's scale
  // applies; fabs keeps a mirrored label's size positive.
  const float kx = std::fabs(n.xform.scale.x) / n.units_to_px, ky = std::fabs(n.xform.scale.y) / n.units_to_px;
  const float w = l.width * kx, h = l.height * ky;
  const Rect& R = n.screen;
  const int ah = align_h(t.alignment), av = align_v(t.alignment);
  const float x = ah == 0 ? R.x : ah == 1 ? R.x + (R.w - w) * 0.5f : R.x_max() - w;
  const float y = av == 0 ? R.y_max() - h : av == 1 ? R.y + (R.h - h) * 0.5f : R.y;
  return {x, y, w, h};
}

const Object* canvas_root_of(const Node& n) {
  const Object* o = n.object;
  while (o && o->parent()) o = o->parent();
  return o;
}

std::map<GroupKey, int> size_group_caps(const std::function<int(const text&, const Node&)>& fitted_px) {
  std::map<GroupKey, int> caps;
  walk_all([&](const Node& n) {
    // Labels on a node clipped to nothing are not measured, so they cannot shrink their group.
    if (n.clip.w <= 0 || n.clip.h <= 0) return false;
    for (size_t i = 0; i < n.object->component_count(); ++i) {
      auto* t = component_cast<text>(n.object->component(i));
      if (!t || !t->enabled() || t->size_group == 0 || t->get_text().empty()) continue;
      const int px = fitted_px(*t, n);
      if (px <= 0) continue;
      // An existing entry stays and takes the smaller size: fits of 30, 22 and 26 give 22. With
      // the canvas root in the key, equal group numbers on two canvases stay apart.
      auto [it, fresh] = caps.emplace(GroupKey{canvas_root_of(n), t->size_group}, px);
      if (!fresh) it->second = std::min(it->second, px);
    }
    return true;
  });
  return caps;
}

}  // namespace unveil::ui_detail
