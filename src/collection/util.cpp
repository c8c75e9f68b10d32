#include "collection/util.h"

#include "platform/clock.h"
#include "player/bt_vib.h"

namespace unveil {

void util::awake() { instance = this; }

void util::on_destroy() {
  if (instance == this) instance = nullptr;
}

// ---- Haptics and cool-down timers ---------------------------------------------------------

void util::Vib(HapticRole role) {
  if (!bt_vib::option_vib()) return;
  if (vibCoolTimer > 0) return;
  vibCoolTimer = vibCoolTime;
  haptics().play(role);
}

void util::update() {
  // Not clamped: each timer stops at the first value at or below 0.
  if (popCoolTimer > 0) popCoolTimer -= time::delta_time();
  if (vibCoolTimer > 0) vibCoolTimer -= time::delta_time();
}

// ---- end of haptics and cool-down timers --------------------------------------------------

}  // namespace unveil
