/*
 * Keeps a content rectangle scrolling vertically behind a view, with resistance and a spring past
 * its ends and a fling after a release. Positions are measured afresh from screen rectangles in
 * pixels, then divided by px_per_unit to move anchored_position. A drag runs begin_drag, drag_by,
 * end_drag; update samples the velocity during it and afterwards flings or springs the content, so
 * it is to run once a frame.
 */
#include <algorithm>
#include <cmath>

#include "engine/ui/ui_tree.h"
#include "platform/clock.h"
#include "platform/ui.h"

namespace unveil {
namespace {

struct Frames {
  Rect content, view;  // pixels
  float px_per_unit = 1;  // content movement: pixels per unit of anchored_position
};

bool frames_of(const scroll_rect& s, Frames& f) {
  if (!s.content || !s.content->object()) return false;
  const rect_transform* vp = s.viewport ? s.viewport.get() : (s.object() ? s.object()->get_component<rect_transform>() : nullptr);
  if (!vp || !vp->object()) return false;
  ui_detail::Node cn, vn;
  if (!ui_detail::node_of(*s.content->object(), cn) || !ui_detail::node_of(*vp->object(), vn)) return false;
  f.content = cn.screen;
  f.view = vn.screen;
  // The content's own scale is divided out because its position counts in its parent's units: a
  // screen scale of 3 with an own scale of 1.5 gives 2 pixels per unit.
  float own = s.content->object()->local_scale().y;
  f.px_per_unit = own != 0 ? cn.xform.scale.y / own : cn.xform.scale.y;
  if (f.px_per_unit <= 0) f.px_per_unit = 1;
  return true;
}

/// Pixels to move the content (up positive) to bring it inside its bounds. Content shorter than
/// the view keeps its top on the view's top.
float overshoot_px(const Frames& f) {
  if (f.content.h <= f.view.h) return f.view.y_max() - f.content.y_max();
  if (f.content.y_max() < f.view.y_max()) return f.view.y_max() - f.content.y_max();
  // With y up, a content bottom at 20 above a view bottom at 0 gives -20: move down.
  if (f.content.y > f.view.y) return f.view.y - f.content.y;
  return 0;
}

// Shown stretch for a real one: it grows ever more slowly and stays below `view`. A stretch of 100
// in a view of 100 shows about 35.5.
float rubber(float stretch, float view) {
  if (view <= 0) return 0;
  return (1 - 1 / (std::fabs(stretch) * 0.55f / view + 1)) * view * (stretch < 0 ? -1.0f : 1.0f);
}

// Critically damped spring step; `e` approximates exp(-x), so a long frame does not blow up.
// `velocity` must be kept between calls.
float smooth_damp(float current, float target, float& velocity, float smooth_time, float dt) {
  smooth_time = std::max(0.0001f, smooth_time);
  float omega = 2 / smooth_time, x = omega * dt;
  float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  return target + (change + temp) * e;
}

}  // namespace

float scroll_rect::overshoot() const {
  Frames f;
  if (!frames_of(*this, f)) return 0;
  return overshoot_px(f) / f.px_per_unit;
}

float scroll_rect::vertical_normalized_position() const {
  Frames f;
  if (!frames_of(*this, f)) return 1;
  float range = f.content.h - f.view.h;
  if (range <= 0) return 1;
  // 0 at the top and `range` at the bottom, hence the inversion: content 300, view 100, scrolled
  // 50 gives 0.75.
  float scrolled = f.content.y_max() - f.view.y_max();
  return std::clamp(1 - scrolled / range, 0.0f, 1.0f);
}

void scroll_rect::set_vertical_normalized_position(float v) {
  Frames f;
  if (!frames_of(*this, f)) return;
  float range = f.content.h - f.view.h;
  if (range <= 0) return;
  float want = (1 - std::clamp(v, 0.0f, 1.0f)) * range;
  float scrolled = f.content.y_max() - f.view.y_max();
  content->anchored_position.y += (want - scrolled) / f.px_per_unit;
  velocity = 0;
  prev_y_ = content->anchored_position.y;
  on_value_changed.invoke(vertical_normalized_position());
}

void scroll_rect::begin_drag() {
  if (!content) return;
  dragging_ = true;
  velocity = 0;
  // raw_y_ follows the pointer without resistance, so dragging back from past an end retraces the
  // same path.
  raw_y_ = prev_y_ = content->anchored_position.y;
}

void scroll_rect::drag_by(float dy) {
  if (!content || !dragging_) return;
  raw_y_ += dy;
  // Where the raw position lies outside the bounds, the content follows only part of the way.
  float here = content->anchored_position.y;
  // The raw position goes in first because the overshoot is measured from where the content
  // stands.
  content->anchored_position.y = raw_y_;
  Frames f;
  if (frames_of(*this, f)) {
    float o = overshoot_px(f) / f.px_per_unit;
    if (o != 0) content->anchored_position.y = raw_y_ + o + rubber(-o, f.view.h / f.px_per_unit);
  }
  if (content->anchored_position.y != here) on_value_changed.invoke(vertical_normalized_position());
}

void scroll_rect::end_drag() { dragging_ = false; }

void scroll_rect::update() {
  if (!content) return;
  float dt = time::unscaled_delta_time();
  if (dt <= 0) return;
  float y = content->anchored_position.y;
  if (dragging_) {
    float v = (y - prev_y_) / dt;
    // Blends in a tenth of the way per 10 ms, so one jerky frame does not decide the fling.
    velocity += (v - velocity) * std::min(1.0f, dt * 10);
    prev_y_ = y;
    return;
  }
  float o = overshoot();
  float ny = y;
  if (o != 0) {
    // Spring back inside; a fling that runs past the end is absorbed by the spring.
    if (spring_velocity_ == 0) spring_velocity_ = inertia ? velocity : 0;
    ny = smooth_damp(y, y + o, spring_velocity_, elasticity, dt);
    // The spring has taken the fling over; it must not resume once the content is back inside.
    velocity = 0;
    if (std::fabs(ny - (y + o)) < 0.05f) ny = y + o, spring_velocity_ = 0;
  } else {
    spring_velocity_ = 0;
    if (inertia && std::fabs(velocity) > 1) {
      ny = y + velocity * dt;
      // The rate is what remains after one second: 0.25 leaves half after half a second.
      velocity *= std::pow(deceleration_rate, dt);
    } else {
      velocity = 0;
    }
  }
  if (ny != y) {
    content->anchored_position.y = ny;
    on_value_changed.invoke(vertical_normalized_position());
  }
  prev_y_ = content->anchored_position.y;
}

}  // namespace unveil
