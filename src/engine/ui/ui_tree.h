#pragma once
// The laid-out UI tree, shared by the painter and the raycaster: every active object under the
// active canvases in draw order, with its rectangle on the screen, its clip and its feedback tint.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/ui.h"

namespace unveil::ui_detail {

/// Maps a node's local canvas units to screen pixels: screen = offset + scale * p.
struct Xform {
  vec2 offset{0, 0};
  vec2 scale{1, 1};
  vec2 apply(vec2 p) const { return {offset.x + scale.x * p.x, offset.y + scale.y * p.y}; }
  /// A mirrored node (negative scale) still gets a rectangle of positive size.
  Rect apply(const Rect& r) const {
    float x = offset.x + scale.x * r.x, y = offset.y + scale.y * r.y, w = scale.x * r.w, h = scale.y * r.h;
    if (w < 0) { x += w; w = -w; }
    if (h < 0) { y += h; h = -h; }
    return {x, y, w, h};
  }
};

struct Node {
  Object* object = nullptr;
  Rect local;    ///< in the parent's local units, before this node's own scale
  Rect screen;   ///< pixels, origin bottom-left
  Xform xform;   ///< this node's local units (its children's parent units) to pixels
  Rect clip;     ///< pixels; drawing and hits outside it are dropped
  float tint = 1;   ///< colour factor from pressed/hovered buttons above (or on) it
  float alpha = 1;  ///< alpha factor from non-interactable buttons above (or on) it
  float units_to_px = 1;  ///< the canvas's scale factor
};

/// The screen size the UI lays out for (the device's), in pixels.
vec2 screen_size();

/// Counts the canvases switching on and off.
uint64_t canvas_list_version();

/// Active root canvases, lowest sort order first (creation order among equals).
std::vector<canvas*> active_canvases();

/// Visits every active object under `root` in draw order. Returning false from `visit` skips the
/// node's subtree. `visit` must not change the tree or its layout (see ui_layout_cache.cpp).
void walk(canvas& root, const std::function<bool(const Node&)>& visit);
/// Every active canvas in turn.
void walk_all(const std::function<bool(const Node&)>& visit);
/// The last-drawn active object under `p` (pixels) with an enabled graphic that blocks raycasts.
Object* hit_at(vec2 p);

// The layout itself, worked out afresh at every call (the cache above is built from these).
std::vector<canvas*> active_canvases_now();
void walk_now(canvas& root, const std::function<bool(const Node&)>& visit);
/// The canvas's own node: the whole screen in its units.
Node root_node(canvas& c);
/// The node of `child` laid out in `parent`'s node.
Node child_node(const Node& parent, Object& child);

/// The node of one object, computed up its parent chain; false outside a canvas.
bool node_of(const Object& obj, Node& out);

/// Intersection; empty (w or h 0) when they do not overlap.
Rect intersect(const Rect& a, const Rect& b);

}  // namespace unveil::ui_detail
