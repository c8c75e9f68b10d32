#include "player/cam_shake.h"

#include <algorithm>
#include <cmath>

#include "platform/clock.h"
#include "platform/prefs.h"

namespace unveil {

bool cam_shake::option_reduceMotion() { return prefs().get_int("option_reduceMotion", 0) == 1; }
void cam_shake::option_reduceMotion(bool v) { prefs().set_int("option_reduceMotion", v ? 1 : 0); }

void cam_shake::kick(float strength) {
  if (!instance || option_reduceMotion()) return;
  instance->trauma_ = std::min(1.0f, instance->trauma_ + strength);
}

void cam_shake::awake() { instance = this; }

void cam_shake::on_destroy() {
  if (instance == this) instance = nullptr;
}

void cam_shake::update() {
  const float dt = time::delta_time();
  if (dt <= 0) return;  // paused: the camera holds where it is
  Object* o = object();
  vec3 rest = o->position() - applied_;
  if (option_reduceMotion()) trauma_ = 0;  // switched on mid-shake: settle at once
  t_ += dt;
  trauma_ = std::max(0.0f, trauma_ - decay * dt);
  // Strength squared feels right (small kicks stay small); three unrelated sines make a jitter
  // that never repeats visibly and needs none of the game's random numbers.
  const float k = amplitude * trauma_ * trauma_;
  applied_ = trauma_ > 0 ? vec3{k * std::sin(t_ * 71.0f), k * std::sin(t_ * 59.0f + 1.3f), k * 0.5f * std::sin(t_ * 43.0f + 2.1f)}
                         : vec3{};
  o->set_position(rest + applied_);
}

}  // namespace unveil
