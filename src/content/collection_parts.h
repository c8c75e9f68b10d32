#pragma once
// Layout helpers of the collection screen: the closing at start-up, a click that sends a message
// to its own object, the scroll bar, and the camera framed on the list.
#include <algorithm>
#include <string>

#include "collection/list_statue.h"
#include "platform/device.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace unveil {

/// Closes its object once, when the scene starts: a screen that must see one enabling before the
/// player can open it is built open and shut here.
class close_on_start : public Behaviour<close_on_start> {
 public:
  void start() override { object()->set_active(false); }
};

/// Hides `covered` while its object is open: a full-screen screen over another stops paying for
/// drawing what it hides.
class hide_while_open : public Behaviour<hide_while_open> {
 public:
  Ref<Object> covered;
  void on_enable() override {
    if (covered) covered->set_active(false);
  }
  void on_disable() override {
    if (covered) covered->set_active(true);
  }
  void remap_refs(const RefRemap& m) override { m(covered); }
};

/// Rings the icon of the variant a collection row has on display: `halo` moves under that icon
/// (a sibling drawn before the icons) and hides while the row shows no won variant.
class selected_halo : public Behaviour<selected_halo> {
 public:
  Ref<list_statue> row;
  Ref<rect_transform> halo;
  void update() override {
    if (!row || !halo) return;
    const int32_t at = row->texSelection;
    Object* icon = nullptr;
    if (at >= 0 && static_cast<size_t>(at) < row->ar_info.size()) {
      const int32_t v = row->ar_info[static_cast<size_t>(at)];
      if (v >= 0 && static_cast<size_t>(v) < row->ar_texIcon.size()) icon = row->ar_texIcon[static_cast<size_t>(v)].get();
    }
    auto* place = icon ? icon->get_component<rect_transform>() : nullptr;
    halo->object()->set_active(place != nullptr);
    if (place) halo->anchored_position = place->anchored_position;
  }
  void remap_refs(const RefRemap& m) override { m(row); m(halo); }
};

/// Wires the button on its object to deliver `message` to the object's own components (so a
/// row copied from a template calls its own row).
class message_on_click : public Behaviour<message_on_click> {
 public:
  std::string message;
  void awake() override {
    auto* b = object()->get_component<button>();
    if (!b) return;
    Ref<Object> self(object());
    std::string m = message;
    b->on_click.add([self, m] {
      if (self) send_message(*self.get(), m);
    });
  }
};

/// A vertical scroll bar: sizes and moves `handle` inside its own rectangle (the track) from the
/// list's content and viewport lengths and its scroll position. Hidden while the content fits.
class scroll_bar : public Behaviour<scroll_bar> {
 public:
  Ref<scroll_rect> scroll;
  Ref<rect_transform> handle;
  float min_length = 56;  ///< canvas units

  void update() override {
    auto* track = object()->get_component<rect_transform>();
    if (!scroll || !handle || !track || !scroll->content) return;
    const rect_transform* view = scroll->viewport ? scroll->viewport.get() : scroll->object()->get_component<rect_transform>();
    const float content_h = scroll->content->rect().h, view_h = view ? view->rect().h : 0;
    const float track_h = track->rect().h;
    const bool fits = content_h <= view_h || content_h <= 0;
    handle->object()->set_active(!fits);
    if (fits) return;
    const float len = std::max(min_length, track_h * view_h / content_h);
    const float travel = track_h - len;
    handle->anchor_min = handle->anchor_max = {0.5f, 1};
    handle->pivot = {0.5f, 1};
    handle->size_delta.y = len;
    handle->anchored_position = {0, -(1 - scroll->vertical_normalized_position()) * travel};
  }
  void remap_refs(const RefRemap& m) override { m(scroll); m(handle); }
};

/// Frames its camera on a UI rectangle: the camera's viewport is the rectangle on the screen, and
/// it looks along +z from `z` at the rectangle's centre in the UI's world (see
/// rect_transform::world_position), showing it at the canvas's scale (orthographic).
class camera_on_rect : public Behaviour<camera_on_rect> {
 public:
  Ref<rect_transform> target;
  float z = 70;

  void on_enable() override { apply(); }
  void update() override { apply(); }
  void apply() {
    auto* cam = object()->get_component<camera>();
    if (!cam || !target) return;
    const float sw = static_cast<float>(device().screen_width()), sh = static_cast<float>(device().screen_height());
    const Rect r = target->screen_rect();
    if (sw <= 0 || sh <= 0 || r.w <= 0 || r.h <= 0) return;
    cam->rect({r.x / sw, r.y / sh, r.w / sw, r.h / sh});
    cam->orthographic = true;
    // World units per pixel: the target's own mapping, read off two of its corners.
    const vec3 c = target->world_position();
    const vec2 pivot_px{r.x + target->pivot.x * r.w, r.y + target->pivot.y * r.h};
    const float per_px = pixel_world_scale();
    cam->ortho_half_height = r.h * 0.5f * per_px;
    const vec2 centre_px = r.center();
    object()->set_position({c.x + (centre_px.x - pivot_px.x) * per_px, c.y + (centre_px.y - pivot_px.y) * per_px, z});
    object()->set_rotation({});
  }
  void remap_refs(const RefRemap& m) override { m(target); }

 private:
  /// World units per screen pixel of the target's canvas.
  float pixel_world_scale() const {
    const canvas* root = nullptr;
    for (Object* p = target->object(); p; p = p->parent())
      if (auto* cv = p->get_component<canvas>()) root = cv;
    if (!root) return 1.0f / 128;
    const float f = root->scale_factor();
    return f > 0 ? root->world_scale / f : root->world_scale;
  }
};

}  // namespace unveil
