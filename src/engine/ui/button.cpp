#include <cmath>

#include "platform/clock.h"
#include "platform/ui.h"

namespace unveil {

void button::update() {
  // Eased in unscaled time: the pause overlay's buttons answer while the game stands still.
  float dt = time::unscaled_delta_time();
  shown_for_ += dt;
  float k = dt > 0 ? 1 - std::exp(-dt * 28) : 0;
  float want_scale = pressed_ ? pressed_scale : 1.0f;
  float want_tint = pressed_ ? pressed_darken : hovered_ ? hover_darken : 1.0f;
  scale_ += (want_scale - scale_) * k;
  tint_ += (want_tint - tint_) * k;
  if (std::fabs(scale_ - want_scale) < 1e-3f) scale_ = want_scale;
  if (std::fabs(tint_ - want_tint) < 1e-3f) tint_ = want_tint;
}

void button::on_disable() {
  pressed_ = hovered_ = false;
  scale_ = tint_ = 1;
}

}  // namespace unveil
