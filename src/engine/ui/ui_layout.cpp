// Layout rectangles, the canvas's scale, the safe area and the laid-out tree.
#include <algorithm>
#include <cmath>

#include "engine/ui/ui_tree.h"
#include "platform/device.h"

namespace unveil {

// Turns anchors, pivots and canvas scale into rectangles, and walks the resulting tree. A root
// node maps canvas units to screen pixels; child nodes are then derived from their parent,
// carrying transform, clip, tint and alpha downward. Single-object queries rebuild the ancestor
// chain through node_of on each call, while walk_now visits a whole canvas through the same
// child_node step, so both agree on geometry. Enabling and disabling canvases edits a shared list
// and bumps its version; active_canvases_now filters and orders that list for drawing.
Rect layout_rect(const Rect& parent, vec2 anchor_min, vec2 anchor_max, vec2 pivot, vec2 anchored_position,
                 vec2 size_delta) {
  float ax0 = parent.x + anchor_min.x * parent.w, ay0 = parent.y + anchor_min.y * parent.h;
  float ax1 = parent.x + anchor_max.x * parent.w, ay1 = parent.y + anchor_max.y * parent.h;
  float x0 = ax0 + anchored_position.x - size_delta.x * pivot.x;
  float y0 = ay0 + anchored_position.y - size_delta.y * pivot.y;
  float x1 = ax1 + anchored_position.x + size_delta.x * (1 - pivot.x);
  float y1 = ay1 + anchored_position.y + size_delta.y * (1 - pivot.y);
  return {x0, y0, x1 - x0, y1 - y0};
}

// ---------------------------------------------------------------------------------------------
// rect_transform

vec2 rect_transform::offset_min() const {
  return {anchored_position.x - size_delta.x * pivot.x, anchored_position.y - size_delta.y * pivot.y};
}

vec2 rect_transform::offset_max() const {
  return {anchored_position.x + size_delta.x * (1 - pivot.x), anchored_position.y + size_delta.y * (1 - pivot.y)};
}

// Moves the minimum corner while the maximum corner stays put. With pivot 0.5, position 0 and
// size_delta 100 the offsets are -50 and 50; setting the minimum to -30 gives change 20,
// size_delta 80 and position 10, hence offsets -30 and 50.
void rect_transform::set_offset_min(vec2 v) {
  vec2 change = v - offset_min();
  size_delta = size_delta - change;
  anchored_position = anchored_position + vec2(change.x * (1 - pivot.x), change.y * (1 - pivot.y));
}

// The mirror of set_offset_min: growth is added to size_delta, and the position shifts by the
// pivot's share of it, so the minimum corner does not move.
void rect_transform::set_offset_max(vec2 v) {
  vec2 change = v - offset_max();
  size_delta = size_delta + change;
  anchored_position = anchored_position + vec2(change.x * pivot.x, change.y * pivot.y);
}

namespace {
/// The parent's unscaled rectangle in its own parent's units (the canvas rect for a canvas).
Rect parent_rect_of(const Object& obj) {
  Object* p = obj.parent();
  // A zero rectangle, here or when no canvas lies above the parent, makes the anchors contribute
  // nothing to a size.
  if (!p) return {0, 0, 0, 0};
  ui_detail::Node n;
  if (ui_detail::node_of(*p, n)) return n.local;
  return {0, 0, 0, 0};
}
}  // namespace

// The laid-out size is the anchor span plus size_delta, so the span is subtracted. In a parent 400
// wide with anchors 0.25 and 0.75, asking for 150 stores 150 - 200 = -50. The result holds for the
// parent's present size; with unequal anchors a later parent resize changes it again.
void rect_transform::set_size_with_current_anchors(axis a, float size) {
  Rect pr = object() ? parent_rect_of(*object()) : Rect{};
  if (a == axis::horizontal) size_delta.x = size - pr.w * (anchor_max.x - anchor_min.x);
  else size_delta.y = size - pr.h * (anchor_max.y - anchor_min.y);
}

void rect_transform::stretch() {
  anchor_min = {0, 0};
  anchor_max = {1, 1};
  anchored_position = {0, 0};
  size_delta = {0, 0};
}

Rect rect_transform::layout_in(const Rect& parent) const {
  return layout_rect(parent, anchor_min, anchor_max, pivot, anchored_position, size_delta);
}

Rect rect_transform::rect() const {
  if (!object()) return {};
  ui_detail::Node n;
  return ui_detail::node_of(*object(), n) ? n.local : Rect{};
}

Rect rect_transform::screen_rect() const {
  if (!object()) return {};
  ui_detail::Node n;
  return ui_detail::node_of(*object(), n) ? n.screen : Rect{};
}

namespace {
/// The outermost canvas above `o` (the one that lays it out), or null.
const canvas* root_canvas_of(const Object& o) {
  const canvas* root = nullptr;
  for (const Object* p = &o; p; p = p->parent())
    if (auto* c = p->get_component<canvas>()) root = c;
  return root;
}
}  // namespace

// The pivot's position relative to the screen centre, converted from pixels to world units; z is
// always 0. Without an object or a canvas above it the result is the zero vector.
vec3 rect_transform::world_position() const {
  ui_detail::Node n;
  if (!object() || !ui_detail::node_of(*object(), n)) return {};
  // Cannot be null here: node_of succeeded, which means it found an outermost canvas by the same
  // upward search.
  const canvas* c = root_canvas_of(*object());
  // Scaling about the pivot leaves it in place: its pixel is the node's transform of it.
  vec2 px = n.xform.apply(vec2{n.local.x + pivot.x * n.local.w, n.local.y + pivot.y * n.local.h});
  vec2 half = ui_detail::screen_size() * 0.5f;
  float k = c->world_scale / n.units_to_px;
  return {(px.x - half.x) * k, (px.y - half.y) * k, 0};
}

void rect_transform::set_world_position(vec3 p) {
  // Needs a parent with a node, since the position is stored in the parent's units; a root object
  // is left unchanged.
  Object* o = object();
  ui_detail::Node parent;
  if (!o || !o->parent() || !ui_detail::node_of(*o->parent(), parent)) return;
  const canvas* c = root_canvas_of(*o);
  // Both values are divisors below, so a collapsed parent or a non-positive world scale leaves the
  // position as it was.
  if (c->world_scale <= 0 || parent.xform.scale.x == 0 || parent.xform.scale.y == 0) return;
  vec3 now = world_position();
  float px_per_world = parent.units_to_px / c->world_scale;
  // A change in anchored_position moves the pivot by the same amount in parent units, so the world
  // difference is turned into pixels and then divided by the parent's accumulated scale. The
  // object's own scale plays no part, because scaling keeps the pivot fixed. p.z is ignored.
  anchored_position = anchored_position + vec2((p.x - now.x) * px_per_world / parent.xform.scale.x,
                                               (p.y - now.y) * px_per_world / parent.xform.scale.y);
}

// ---------------------------------------------------------------------------------------------
// canvas, safe_area

namespace {
std::vector<Ref<canvas>>& enabled_canvases() {
  static std::vector<Ref<canvas>> list;
  return list;
}
uint64_t g_canvas_list_version = 0;

}  // namespace

void canvas::on_enable() {
  enabled_canvases().push_back(Ref<canvas>(this));
  ++g_canvas_list_version;
}
void canvas::on_disable() {
  // Expired references are swept out along with this canvas.
  std::erase_if(enabled_canvases(), [this](const Ref<canvas>& c) { return c.get() == this || !c; });
  ++g_canvas_list_version;
}

float canvas::scale_factor(float width, float height) const {
  // Returning 1 for unusable sizes keeps the logarithms below defined and gives callers a divisor
  // that is not zero.
  if (width <= 0 || height <= 0 || reference_resolution.x <= 0 || reference_resolution.y <= 0) return 1;
  float sx = width / reference_resolution.x, sy = height / reference_resolution.y;
  switch (match_mode) {
    // The smaller ratio makes the canvas at least as large as the reference on both axes; shrink
    // takes the larger ratio and makes it at most as large.
    case screen_match::expand: return std::min(sx, sy);
    case screen_match::shrink: return std::max(sx, sy);
    case screen_match::match_width_or_height: {
      float t = std::clamp(match_width_or_height, 0.0f, 1.0f);
      // Blending logarithms gives a weighted geometric mean, so opposite ratios cancel: sx = 2 and
      // sy = 0.5 at t = 0.5 give 1, where a plain average would give 1.25.
      return std::exp2(std::log2(sx) * (1 - t) + std::log2(sy) * t);
    }
  }
  return 1;
}

float canvas::scale_factor() const {
  vec2 s = ui_detail::screen_size();
  return scale_factor(s.x, s.y);
}

Rect canvas::canvas_rect() const {
  vec2 s = ui_detail::screen_size();
  float f = scale_factor(s.x, s.y);
  return {0, 0, s.x / f, s.y / f};
}

void safe_area::apply() {
  auto* rt = object() ? object()->get_component<rect_transform>() : nullptr;
  if (!rt) return;
  vec2 s = ui_detail::screen_size();
  SafeArea a = device().safe_area();
  // With no usable screen or safe area, fill the parent.
  if (s.x <= 0 || s.y <= 0 || a.width <= 0 || a.height <= 0) {
    rt->stretch();
    return;
  }
  // Pixels become fractions of the screen: on a screen 1000 wide, an area at x = 50 of width 900
  // gives anchors 0.05 and 0.95. Anchors are relative to the parent, so the match is exact when
  // the parent covers the whole screen.
  rt->anchor_min = {std::clamp(a.x / s.x, 0.0f, 1.0f), std::clamp(a.y / s.y, 0.0f, 1.0f)};
  rt->anchor_max = {std::clamp((a.x + a.width) / s.x, 0.0f, 1.0f), std::clamp((a.y + a.height) / s.y, 0.0f, 1.0f)};
  rt->anchored_position = {0, 0};
  rt->size_delta = {0, 0};
}

// ---------------------------------------------------------------------------------------------
// The laid-out tree.

namespace ui_detail {

uint64_t canvas_list_version() { return g_canvas_list_version; }

vec2 screen_size() {
  return {static_cast<float>(device().screen_width()), static_cast<float>(device().screen_height())};
}

Rect intersect(const Rect& a, const Rect& b) {
  float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
  float x1 = std::min(a.x_max(), b.x_max()), y1 = std::min(a.y_max(), b.y_max());
  // Rectangles that merely touch count as disjoint. The empty result has zero size, so
  // intersecting it further stays empty.
  if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

namespace {

/// Child indices from the scene root down to `o`, for ordering canvases as the tree does.
std::vector<size_t> tree_path(Object* o) {
  std::vector<size_t> path;
  for (; o; o = o->parent()) {
    Object* p = o->parent();
    size_t i = 0;
    if (p) {
      while (i < p->child_count() && p->child(i) != o) ++i;
    } else {
      auto roots = scene_roots();
      while (i < roots.size() && roots[i] != o) ++i;
    }
    path.push_back(i);
  }
  std::reverse(path.begin(), path.end());
  return path;
}

}  // namespace

// The canvas's own rect_transform is not consulted: its rectangle is the screen divided by the
// scale factor, and xform multiplies it back to full pixels.
Node root_node(canvas& c) {
  Node n;
  n.object = c.object();
  vec2 s = screen_size();
  float f = c.scale_factor(s.x, s.y);
  n.local = {0, 0, s.x / f, s.y / f};
  n.xform = {{0, 0}, {f, f}};
  n.screen = {0, 0, s.x, s.y};
  n.clip = n.screen;
  n.units_to_px = f;
  return n;
}

/// The node of `child` laid out in `parent`'s node.
Node child_node(const Node& parent, Object& child) {
  Node n;
  n.object = &child;
  n.units_to_px = parent.units_to_px;
  n.tint = parent.tint;
  n.alpha = parent.alpha;
  n.clip = parent.clip;
  // A mask narrows the clip of its descendants, not its own. Nested masks accumulate because the
  // parent's clip is already narrowed.
  if (parent.object && parent.object->get_component<rect_mask>()) n.clip = intersect(parent.clip, parent.screen);

  vec2 pivot{0.5f, 0.5f};
  if (auto* rt = child.get_component<rect_transform>()) {
    n.local = rt->layout_in(parent.local);
    pivot = rt->pivot;
  } else {
    n.local = parent.local;
  }
  vec3 ls = child.local_scale();
  vec2 s{ls.x, ls.y};
  if (auto* b = child.get_component<button>(); b && b->enabled()) {
    s = s * b->feedback_scale();
    n.tint *= b->feedback_tint();
    if (!b->interactable) n.alpha *= b->disabled_alpha;
  }
  vec2 q{n.local.x + pivot.x * n.local.w, n.local.y + pivot.y * n.local.h};
  const Xform& px = parent.xform;
  // Chosen so that the pivot q lands where the parent's transform puts it: offset + scale * q
  // reduces to px.offset + px.scale * q for any s. With parent scale 1, offset 0, q = 100 and s =
  // 0.5, the offset is 50 and 50 + 0.5 * 100 = 100.
  n.xform.offset = {px.offset.x + px.scale.x * q.x * (1 - s.x), px.offset.y + px.scale.y * q.y * (1 - s.y)};
  n.xform.scale = {px.scale.x * s.x, px.scale.y * s.y};
  n.screen = n.xform.apply(n.local);
  return n;
}

namespace {

void walk_from(const Node& n, const std::function<bool(const Node&)>& visit) {
  // Returning false skips this node's subtree; siblings are still visited. Parents come before
  // their children.
  if (!visit(n)) return;
  Object* o = n.object;
  for (size_t i = 0; i < o->child_count(); ++i) {
    Object* ch = o->child(i);
    if (!ch || !ch->active_self() || ch->pending_destroy()) continue;
    walk_from(child_node(n, *ch), visit);
  }
}

}  // namespace

std::vector<canvas*> active_canvases_now() {
  std::vector<canvas*> out;
  auto& list = enabled_canvases();
  std::erase_if(list, [](const Ref<canvas>& c) { return !c; });
  for (auto& ref : list) {
    canvas* c = ref.get();
    Object* o = c->object();
    if (!o || !o->active_in_hierarchy() || o->pending_destroy()) continue;
    // A canvas inside another enabled canvas is drawn as part of the outer one.
    bool nested = false;
    for (Object* p = o->parent(); p && !nested; p = p->parent())
      if (auto* outer = p->get_component<canvas>(); outer && outer->is_active_and_enabled()) nested = true;
    if (!nested) out.push_back(c);
  }
  if (out.size() > 1) {
    std::vector<std::pair<std::vector<size_t>, canvas*>> keyed;
    // Paths are built once here, not inside the comparison, since each one climbs the tree and
    // searches siblings.
    for (canvas* c : out) keyed.emplace_back(tree_path(c->object()), c);
    std::stable_sort(keyed.begin(), keyed.end(), [](auto& a, auto& b) {
      if (a.second->sort_order != b.second->sort_order) return a.second->sort_order < b.second->sort_order;
      // Equal sort orders fall back to tree order: paths compare element by element, so {0, 2}
      // precedes {1}.
      return a.first < b.first;
    });
    for (size_t i = 0; i < out.size(); ++i) out[i] = keyed[i].second;
  }
  return out;
}

void walk_now(canvas& root, const std::function<bool(const Node&)>& visit) {
  if (!root.object() || !root.object()->active_in_hierarchy()) return;
  walk_from(root_node(root), visit);
}

// Works for inactive objects too, as no active state is checked. On failure `out` is left
// untouched.
bool node_of(const Object& obj, Node& out) {
  std::vector<Object*> chain;
  canvas* root = nullptr;
  for (Object* o = const_cast<Object*>(&obj); o; o = o->parent()) {
    if (auto* c = o->get_component<canvas>()) root = c;  // the outermost canvas wins
    chain.push_back(o);
  }
  if (!root) return false;
  while (!chain.empty() && chain.back() != root->object()) chain.pop_back();
  if (chain.empty()) return false;
  Node n = root_node(*root);
  // The chain runs from the object up to the canvas, so the last entry is the root already held in
  // n. The decrement in the condition starts at the entry below it and ends at index 0, the object
  // itself; a chain of one runs no steps.
  for (size_t i = chain.size() - 1; i-- > 0;) n = child_node(n, *chain[i]);
  out = n;
  return true;
}

}  // namespace ui_detail
}  // namespace unveil
