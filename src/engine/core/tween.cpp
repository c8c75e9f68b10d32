/*
 * Shapes progress with easing curves and turns move and rotate requests into calls to
 * World::add_tween. The World holds the running tweens and advances them once a frame, after the
 * updates and the delayed calls, so the functions here keep no state.
 */
#include "platform/tween.h"

#include <cmath>

#include "engine/core/world.h"

namespace unveil {

// Progress outside 0 to 1 is clamped, so a late frame lands on the end of the curve.
float ease(Ease curve, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (curve) {
    case Ease::linear: return t;
    case Ease::in_cubic: return t * t * t;
    case Ease::out_cubic: { float u = 1 - t; return 1 - u * u * u; }
    case Ease::in_out_cubic: {
      // The halves meet in the middle: at t = 0.5, u is 1 and the result is 1 - 1/2 = 0.5, which 4
      // * t * t * t also gives.
      if (t < 0.5f) return 4 * t * t * t;
      float u = -2 * t + 2;
      return 1 - u * u * u / 2;
    }
    case Ease::in_out_sine: return -(std::cos(kPi * t) - 1) / 2;
    // This curve passes 1 before it settles: t = 0.5 gives about 1.088, so a caller must accept
    // values beyond the target.
    case Ease::out_back: {
      const float c1 = 1.70158f, c3 = c1 + 1;
      float u = t - 1;
      return 1 + c3 * u * u * u + c1 * u * u;
    }
  }
  return t;
}

namespace tween {
namespace {
int axis_index(Axis a) { return a == Axis::x ? 0 : a == Axis::y ? 1 : 2; }
vec3 on_axis(Axis a, float v) { vec3 r; r[axis_index(a)] = v; return r; }
}  // namespace

// The number after obj picks the channel, 0 for position and 1 for rotation. The next is the axis,
// 0 to 2, or 3 when move_to drives the whole vector.
TweenId move(Object& obj, Axis axis, float target, float seconds, Ease curve, Space space, std::function<void()> done) {
  return World::get().add_tween(obj, 0, axis_index(axis), on_axis(axis, target), seconds, curve, space, std::move(done));
}
TweenId move_to(Object& obj, vec3 target, float seconds, Ease curve, Space space, std::function<void()> done) {
  return World::get().add_tween(obj, 0, 3, target, seconds, curve, space, std::move(done));
}
TweenId rotate(Object& obj, Axis axis, float target_degrees, float seconds, Ease curve, Space space,
               std::function<void()> done) {
  return World::get().add_tween(obj, 1, axis_index(axis), on_axis(axis, target_degrees), seconds, curve, space,
                                std::move(done));
}
void cancel(TweenId id) { World::get().cancel_tween(id); }
void cancel_all(Object& obj) { World::get().cancel_tweens_of(obj); }
bool is_running(TweenId id) { return World::get().tween_running(id); }
}  // namespace tween

}  // namespace unveil
