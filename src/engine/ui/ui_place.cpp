/*
 * Builds layouts from common anchor presets and turns them into UI objects. A Place from at, fill
 * or one of the bands goes to node, which copies it onto the rect_transform of a new object; paint
 * then adds an image to it.
 */
#include "platform/ui_place.h"

#include <utility>

namespace unveil::ui_place {

Place at(vec2 anchor, vec2 pos, vec2 size, vec2 pivot) {
  Place p;
  p.amin = p.amax = anchor;
  // A negative pivot.x means no pivot was given, so the anchor serves as pivot too.
  p.pivot = pivot.x < 0 ? anchor : pivot;
  p.pos = pos;
  p.size = size;
  return p;
}

Place fill(float inset) {
  Place p;
  p.amin = {0, 0};
  p.amax = {1, 1};
  // The anchors span the parent, so size is a difference: inset 10 gives -20 on both axes.
  p.size = {-2 * inset, -2 * inset};
  return p;
}

Place top_band(float from_top, float height, float side_inset) {
  Place p;
  p.amin = {0, 1};
  p.amax = {1, 1};
  p.pivot = {0.5f, 1};
  p.pos = {0, -from_top};
  p.size = {-2 * side_inset, height};
  return p;
}

Place bottom_band(float from_bottom, float height, float side_inset) {
  Place p;
  p.amin = {0, 0};
  p.amax = {1, 0};
  p.pivot = {0.5f, 0};
  p.pos = {0, from_bottom};
  p.size = {-2 * side_inset, height};
  return p;
}

Object* node(Object* parent, std::string_view name, const Place& p) {
  Object* o = create_object(name, parent);
  auto* rt = o->add_component<rect_transform>();
  rt->anchor_min = p.amin;
  rt->anchor_max = p.amax;
  rt->pivot = p.pivot;
  rt->anchored_position = p.pos;
  rt->size_delta = p.size;
  return o;
}

image* paint(Object* o, color c, Sprite s, bool blocks) {
  auto* img = o->add_component<image>();
  img->color = c;
  img->sprite = std::move(s);
  img->raycast_target = blocks;
  return img;
}

}  // namespace unveil::ui_place
