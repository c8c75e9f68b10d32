/*
 * Answers the game's questions about the device from values the app has set, and asks SDL or the
 * operating system for the rest. A locale set by the app comes before SDL's preferred list, and
 * that before $LANG; language and number format both follow this order. The network answer is
 * cached in mutable members so that const callers can poll it every frame.
 */
#include "engine/device/sdl_device.h"

#include <SDL.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#else
#include <ifaddrs.h>
#include <net/if.h>
#include <sys/socket.h>
#endif

#include <algorithm>
#include <cstdlib>

#if defined(__APPLE__)
#include <TargetConditionals.h>
#endif

#include "engine/device/web_url.h"
#include "platform/log.h"

namespace unveil {
namespace {
#if defined(__EMSCRIPTEN__)
// A page cannot see the network interfaces; the browser says whether it is online.
bool any_interface_up() {
  // A host without a navigator object counts as online.
  return EM_ASM_INT({ return (typeof navigator === 'undefined' || navigator.onLine) ? 1 : 0; }) != 0;
}
#else
bool any_interface_up() {
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return false;
  bool found = false;
  for (const ifaddrs* i = list; i && !found; i = i->ifa_next) {
    // An interface without an address is listed with a null ifa_addr, so this must be tested
    // before sa_family is read.
    if (!i->ifa_addr || (i->ifa_flags & IFF_LOOPBACK) || !(i->ifa_flags & IFF_UP)) continue;
    const int family = i->ifa_addr->sa_family;
    // Only IPv4 and IPv6 count, because the list also holds link-layer entries for interfaces that
    // have no network address.
    found = family == AF_INET || family == AF_INET6;
  }
  freeifaddrs(list);
  return found;
}
#endif
}  // namespace

void SdlDevice::set_keep_awake(bool on) {
  keep_awake_ = on;
  if (on) {
    SDL_DisableScreenSaver();
  } else {
    SDL_EnableScreenSaver();
  }
}

SafeArea SdlDevice::safe_area() const {
  const float w = static_cast<float>(width_), h = static_cast<float>(height_);
  // A zero size is also the initial state, before the app has set an area.
  if (safe_.width <= 0 || safe_.height <= 0) return {0, 0, w, h};
  SafeArea a;
  a.x = std::clamp(safe_.x, 0.0f, w);
  a.y = std::clamp(safe_.y, 0.0f, h);
  // The right edge is clamped, not the width: in a window 720 wide, x 700 with width 100 ends at
  // 720 and leaves 20. The lower bound a.x keeps the width from going negative.
  a.width = std::clamp(safe_.x + safe_.width, a.x, w) - a.x;
  a.height = std::clamp(safe_.y + safe_.height, a.y, h) - a.y;
  // An area wholly outside the window shrinks to nothing above and is treated as unset.
  if (a.width <= 0 || a.height <= 0) return {0, 0, w, h};
  return a;
}

std::string SdlDevice::system_language() const {
  if (!locale_.empty()) return language_name_for_locale(locale_);
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    std::string name = "Unknown";
    // The list ends at an entry with a null language. Entries the name table does not know are
    // passed over for the user's next choice.
    for (const SDL_Locale* l = locales; l->language && name == "Unknown"; ++l) {
      std::string code = l->language;
      if (l->country) code += std::string("_") + l->country;
      name = language_name_for_locale(code);
    }
    // SDL returns the list as one allocation, so a single free releases the strings too; name and
    // code are copies.
    SDL_free(locales);
    if (name != "Unknown") return name;
  }
  const char* lang = std::getenv("LANG");
  // getenv returns null for an unset variable, and a string_view must not be built from null.
  return language_name_for_locale(lang ? lang : "");
}

std::string SdlDevice::locale() const {
  if (!locale_.empty()) return locale_;
  std::string found;
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    if (locales->language) {
      found = locales->language;
      if (locales->country) found += std::string("_") + locales->country;
    }
    SDL_free(locales);
  }
  if (found.empty())
    if (const char* lang = std::getenv("LANG")) found = lang;
  return found;
}

numtext::number_format SdlDevice::number_format() const { return number_format_for_locale(locale()); }

bool SdlDevice::network_reachable() const {
  if (offline_) return false;
  const auto now = std::chrono::steady_clock::now();
  // The flag forces a check on the first call, since the default time point is the clock's epoch
  // and could be less than a second ago.
  if (!reachability_known_ || now - reachability_checked_ >= std::chrono::seconds(1)) {
    reachable_ = any_interface_up();
    reachability_known_ = true;
    reachability_checked_ = now;
  }
  return reachable_;
}

std::string SdlDevice::version() const { return UNVEIL_VERSION; }

// An address that is_web_url rejects is logged and never reaches SDL. The view is copied into a
// string because SDL needs a terminated one.
bool SdlDevice::open_url(std::string_view url) {
  if (!is_web_url(url)) {
    log_refused_url(url);
    return false;
  }
  // SDL starts the desktop's opener program directly (fork and exec), with the address as one argument.
  if (SDL_OpenURL(std::string(url).c_str()) != 0) {
    log_warning("device: cannot open " + std::string(url) + " (" + SDL_GetError() + ")");
    return false;
  }
  return true;
}

void SdlDevice::quit() {
  // The flag is set first and does not depend on the event, which SDL may drop when its queue is
  // full.
  quit_requested_ = true;
  SDL_Event e{};
  e.type = SDL_QUIT;
  SDL_PushEvent(&e);
}

std::string SdlDevice::platform_name() const {
#if defined(__ANDROID__)
  return "android";
#elif defined(__APPLE__) && TARGET_OS_IPHONE
  return "ios";
#elif defined(__EMSCRIPTEN__)
  return "web";
#else
  return "linux";
#endif
}

void SdlDevice::set_window_size(int width, int height) {
  width_ = width;
  height_ = height;
}

}  // namespace unveil
