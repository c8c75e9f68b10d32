/*
 * Link buttons end in open_web_link, which checks the address, hands it to the device and reports
 * either failure under the caller's name.
 */
#include "ui/urlLink.h"

#include "platform/device.h"
#include "platform/log.h"

namespace unveil {

bool open_web_link(std::string_view url, std::string_view who) {
  // Tested first, so a refused address never reaches the device.
  if (!is_web_url(url)) {
    log_warning(std::string(who) + ": refused to open \"" + std::string(url) + "\": not an http or https address");
    return false;
  }
  if (!device().open_url(url)) {
    log_warning(std::string(who) + ": the platform could not open \"" + std::string(url) + "\"");
    return false;
  }
  return true;
}

void urlLink::link() { open_web_link(url, "urlLink"); }

bool urlLink::on_message(std::string_view n) {
  if (n == "link") { link(); return true; }
  return false;
}

}  // namespace unveil
