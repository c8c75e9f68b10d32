#include "collection/util.h"

#include "platform/clock.h"
#include "platform/render.h"
#include "player/bt_vib.h"
#include "platform/new_game.h"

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

// ---- Display utilities of the collection screen -------------------------------------------

namespace {
void set_layer_tree(Object* o, int layer) {
  o->set_layer(layer);
  for (size_t i = 0; i < o->child_count(); ++i) set_layer_tree(o->child(i), layer);
}
}  // namespace

void util::setLayerAllChild(Object* tr, std::string_view layerName) {
  if (!tr) return;
  int layer = render_layers::index(layerName);
  if (layer < 0) return;  // logged by the registry
  set_layer_tree(tr, layer);
}

void util::setIngameCam(bool bl) {
  if (instance && instance->cam_ingame) instance->cam_ingame->set_active(bl);
}

namespace {
[[maybe_unused]] const bool kNewGame = on_new_game([] { util::reset_timers(); });
}  // namespace

}  // namespace unveil
