// The tower's motion: the steady turn, the rise to each new sub-stage and the clear sequence.
#include "game/game.h"
#include "game/map.h"
#include "game/statue.h"
#include "platform/clock.h"
#include "platform/tween.h"
#include "player/pointer.h"

namespace unveil {
namespace {
constexpr float kMoveSeconds = 0.5f;
}

void map::fixed_update() {
  object()->rotate({0, curSpeed * time::fixed_delta_time(), 0});
  float xr = pointer::instance ? pointer::instance->xr() : 0.0f;
  // At blade x 0.5 and originSpeed 90 the next step turns at 45 degrees per second, or 135 with
  // the boost on.
  curSpeed = pointer::boost_on() ? originSpeed * 3.0f * xr : originSpeed * xr;
}

void map::nextSub() {
  // Must run first: generate() sets the new sy that the tween aims at. With sy -1.8 the tower
  // rises to 1.8, lifting the new top row to height 0.
  reset();
  tween::move(*object(), Axis::y, -sy, kMoveSeconds, Ease::in_out_cubic, Space::world);
}

vec3 map::statuePos_clear() const {
  float height = c_statue ? c_statue->height : 3.0f;
  return {height * 0.5f, height * -0.5f, 0};
}

void map::clear() {
  // With gapY 0.495, three rows and two sub-stages this is 0.495 * 5 * 0.5 - 0.5, about 0.74.
  float rise = gapY * static_cast<float>(row * game::maxStageSub - 1) * 0.5f - 0.5f;
  tween::move(*object(), Axis::y, rise, kMoveSeconds, Ease::in_out_cubic, Space::world);
  vec3 pos_clear = statuePos_clear();
  if (c_statue && statue) {
    // A statue without this flag stays where it stands; only its animation may start.
    if (c_statue->isVertical) {
      tween::move_to(*statue, pos_clear, kMoveSeconds, Ease::in_out_cubic, Space::local);
      tween::rotate(*statue, Axis::z, -90.0f, kMoveSeconds, Ease::in_out_cubic, Space::local);
    }
    if (c_statue->isSmr)
      if (animator* ani = c_statue->ani()) ani->speed(1);
  }
  if (pre_ef_statueClear) {
    Object* effect = instantiate(*pre_ef_statueClear, object());
    effect->set_local_position({0, pos_clear.y, 0});
  }
  if (clearDeco) clearDeco->set_active(true);
}

}  // namespace unveil
