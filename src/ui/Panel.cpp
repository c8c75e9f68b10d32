/*
 * Applies the layout's start settings in awake and then changes the shown flag through direct
 * calls or the "show" and "hide" messages.
 */
#include "ui/Panel.h"

#include "platform/ui.h"

namespace unveil {

void Panel::awake() {
  if (autoZero) {
    if (auto* rt = object()->get_component<rect_transform>()) {
      rt->set_offset_min({0, 0});
      rt->set_offset_max({0, 0});
    }
  }
  // With startShow false this goes through hide, so the object is deactivated during its own
  // awake.
  isShow(startShow);
}

void Panel::isShow(bool v) {
  if (!v) {
    hide();
  } else if (!_isShow) {
    _isShow = true;
  } else {
    object()->set_active(false);
  }
}

void Panel::hide() {
  object()->set_active(false);
  _isShow = false;
}

bool Panel::on_message(std::string_view n) {
  if (n == "show") { show(); return true; }
  if (n == "hide") { hide(); return true; }
  return false;
}

}  // namespace unveil
