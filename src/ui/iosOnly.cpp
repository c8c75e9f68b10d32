/*
 * Counterpart of androidOnly: start returns early on "ios" and removes elsewhere.
 */
#include "ui/iosOnly.h"

#include "platform/device.h"

namespace unveil {

void iosOnly::start() {
  if (device().platform_name() == "ios") return;
  if (bl_destroy) destroy(object());
  else object()->set_active(false);
}

}  // namespace unveil
