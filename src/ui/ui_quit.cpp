/*
 * Ends the application through the device, by direct call or "quit" message.
 */
#include "ui/ui_quit.h"

#include "platform/device.h"

namespace unveil {

void ui_quit::quit() { device().quit(); }

bool ui_quit::on_message(std::string_view n) {
  if (n == "quit") { quit(); return true; }
  return false;
}

}  // namespace unveil
