/*
 * Removes the object at start if the platform name is exactly "ios".
 */
#include "ui/androidOnly.h"

#include "platform/device.h"

namespace unveil {

void androidOnly::start() {
  if (device().platform_name() != "ios") return;
  if (bl_destroy) destroy(object());
  else object()->set_active(false);
}

}  // namespace unveil
