/*
 * Picks the address by platform name and leaves checking and logging to open_web_link, under its
 * own name.
 */
#include "ui/urlLink_platform.h"

#include "platform/device.h"
#include "ui/urlLink.h"

namespace unveil {

void urlLink_platform::link() {
  open_web_link(device().platform_name() == "ios" ? url_ios : url_android, "urlLink_platform");
}

bool urlLink_platform::on_message(std::string_view n) {
  if (n == "link") { link(); return true; }
  return false;
}

}  // namespace unveil
