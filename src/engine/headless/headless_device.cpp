/*
 * Provides the device() access point and the parts of the scripted device that do more than store
 * a value. Links pass the shared web address check before they are recorded.
 */
#include "engine/headless/headless_device.h"

#include "engine/core/install.h"
#include "engine/core/installed.h"
#include "engine/device/locale_language.h"
#include "engine/device/web_url.h"

namespace unveil {
namespace {
Installed<Device, HeadlessDevice> g_device;
}  // namespace

Device& device() { return g_device.get(); }
void install_device(Device* d) { g_device.install(d); }

HeadlessDevice::HeadlessDevice() : version_(UNVEIL_VERSION) {}

bool HeadlessDevice::open_url(std::string_view url) {
  if (!is_web_url(url)) {
    log_refused_url(url);
    return false;
  }
  opened_.emplace_back(url);
  return true;
}

// Replaces any language or number format set separately before.
void HeadlessDevice::set_locale(std::string_view locale) {
  language_ = language_name_for_locale(locale);
  number_format_ = number_format_for_locale(locale);
}

void HeadlessDevice::set_screen(int width, int height) {
  width_ = width;
  height_ = height;
  // Overwrites an earlier safe area, so a test that wants a notch must call set_safe_area() after
  // this.
  safe_area_ = {0, 0, static_cast<float>(width), static_cast<float>(height)};
}

}  // namespace unveil
