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

bool bt_vib::on_message(std::string_view name) {
  if (name == "OnClick") {
    OnClick();
    return true;
  }
  return false;
}

}  // namespace unveil
