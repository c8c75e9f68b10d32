#pragma once
// Placing UI elements in code: where a rectangle sits in its parent, and the one-line builders
// every layout starts from (a placed node, a painted image). Used by the game's screens and by the
// platform kits' overlays alike.
#include <string_view>

#include "platform/scene.h"
#include "platform/ui.h"

namespace unveil::ui_place {

/// Where a rectangle sits in its parent (see rect_transform).
struct Place {
  vec2 amin{0.5f, 0.5f}, amax{0.5f, 0.5f}, pivot{0.5f, 0.5f};
  vec2 pos{0, 0}, size{100, 100};
};
/// A point anchor: `anchor` in the parent, the rectangle's `pivot` (the anchor itself when not
/// given) at `pos` from it.
Place at(vec2 anchor, vec2 pos, vec2 size, vec2 pivot = {-1, -1});
/// Stretched over the parent, inset by `inset` on every side.
Place fill(float inset = 0);
/// A band across the parent's width at its top (y from the top edge down to the band's top).
Place top_band(float from_top, float height, float side_inset = 0);
Place bottom_band(float from_bottom, float height, float side_inset = 0);

/// A new object under `parent` with a rect_transform placed by `p`.
Object* node(Object* parent, std::string_view name, const Place& p);
/// A plain image on `o`; `blocks` decides whether it stops touches.
image* paint(Object* o, color c, Sprite s = {}, bool blocks = false);

}  // namespace unveil::ui_place
