#include "game/statue_frame.h"

#include <algorithm>
#include <cmath>

#include "game/game.h"
#include "game/map.h"
#include "game/statue.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "ui/ui_manager.h"

namespace unveil {
namespace {
// The HUD controls the statue stays under, by screen and name.
struct Guarded { std::string_view screen, name; };
constexpr Guarded kGuarded[] = {{"game", "tx_score"}, {"game", "stage"}, {"game", "chips"},
                                {"clear", "title"},  {"clear", "sub"}};
}  // namespace

float statue_frame::hud_bottom() {
  float lowest = static_cast<float>(device().screen_height());
  for (const Guarded& g : kGuarded) {
    Object* screen = ui_manager::getGbj(g.screen);
    Object* o = screen ? screen->find_descendant(g.name) : nullptr;
    if (!o || !o->active_in_hierarchy()) continue;
    if (auto* rt = o->get_component<rect_transform>()) {
      const Rect r = rt->screen_rect();
      if (r.h > 0) lowest = std::min(lowest, r.y);
    }
  }
  return lowest;
}

bool statue_frame::statue_corners(vec3 (&out)[8]) {
  map* m = map::instance;
  statue* s = m ? m->c_statue.get() : nullptr;
  if (!s) return false;
  // A box round the upright cylinder that holds the model, kept square to the world so that it
  // does not change as the tower turns the statue (the camera would breathe with the turn).
  const Object& root = *s->object();
  const vec3 up = root.rotation() * vec3::up();
  const vec3 base = root.position();
  const float r = s->radius;
  for (int k = 0; k < 8; ++k) {
    const vec3 side{k & 1 ? r : -r, 0, k & 2 ? r : -r};
    out[k] = base + up * (k & 4 ? s->bounds_hi.y : s->bounds_lo.y) + side;
  }
  return true;
}

float statue_frame::screen_y(const camera& cam, vec3 p) {
  const Object& o = *cam.object();
  const vec3 v = o.rotation().inverse() * (p - o.position());
  const float t = std::tan(cam.field_of_view() * 0.5f * kDeg2Rad);
  const float ndc = v.z > 1e-4f ? v.y / (v.z * t) : 1.0f;
  const ViewRect r = cam.rect();
  return (r.y + r.h * (ndc + 1) * 0.5f) * static_cast<float>(device().screen_height());
}

void statue_frame::update() {
  camera* c = cam.get();
  game* g = game::instance;
  if (!c || !g) return;
  Object& o = *c->object();
  const quat q = o.rotation();
  const vec3 up = q * vec3::up(), forward = q * vec3::forward();

  float want_lift = 0, want_back = 0;
  vec3 corners[8];
  const bool shown = g->st_game() == game::en_game::game || g->st_game() == game::en_game::clear;
  const float h = static_cast<float>(device().screen_height());
  if (shown && statue_corners(corners) && h > 0) {
    // Where the camera would stand without this component, and the limit as a slope in its view.
    const vec3 base = o.position() - up * lift_ + forward * back_;
    const float k = h / 1280.0f;  // reference pixels to screen pixels
    const ViewRect r = c->rect();
    const float ndc = r.h > 0 ? ((hud_bottom() - margin * k) / h - r.y) / r.h * 2 - 1 : 1;
    const float slope = ndc * std::tan(c->field_of_view() * 0.5f * kDeg2Rad);
    vec3 v[8];
    for (int i = 0; i < 8; ++i) {
      v[i] = q.inverse() * (corners[i] - base);
      if (v[i].z > 0) want_lift = std::max(want_lift, v[i].y - slope * v[i].z);
    }
    want_lift = std::min(max_lift, want_lift);
    if (slope > 1e-3f)
      for (const vec3& p : v)
        if (p.z > 0) want_back = std::max(want_back, (p.y - want_lift) / slope - p.z);
    want_back = std::min(max_back, want_back);
  }
  // Glide, and arrive: the last thousandth is taken at once, so a settled view stands still.
  const float a = std::min(1.0f, rate * time::unscaled_delta_time());
  auto glide = [a](float from, float to) {
    const float next = from + (to - from) * a;
    return std::fabs(to - next) < 1e-3f ? to : next;
  };
  const float lift = glide(lift_, want_lift), back = glide(back_, want_back);
  o.set_position(o.position() + up * (lift - lift_) - forward * (back - back_));
  lift_ = lift;
  back_ = back;
}

}  // namespace unveil
