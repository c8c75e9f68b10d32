/*
 * Stores a vibration switch, flips it on a click and picks the icon from it on each update.
 */
#include "player/bt_vib.h"

#include "collection/util.h"
#include "platform/prefs.h"

namespace unveil {

bool bt_vib::option_vib() { return prefs().get_int("option_vib", 1) == 1; }

void bt_vib::option_vib(bool v) { prefs().set_int("option_vib", v ? 1 : 0); }

void bt_vib::OnClick() {
  option_vib(!option_vib());
  util::Vib(HapticRole::success);
}

void bt_vib::update() {
  image* i = img.get();
  size_t k = option_vib() ? 0 : 1;
  // With fewer than two sprites, a state without one keeps the icon last shown.
  if (i && k < ar_sprite.size()) i->sprite = ar_sprite[k];
}

bool bt_vib::on_message(std::string_view name) {
  if (name == "OnClick") {
    OnClick();
    return true;
  }
  return false;
}

}  // namespace unveil
