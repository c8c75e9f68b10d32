/*
 * Decides whether an address may be opened as a web link, and logs those that were refused. The
 * check works on the text alone: no spaces or control characters, an http or https scheme in any
 * letter case, and a host that is not empty.
 */
#include "engine/device/web_url.h"

#include <cctype>
#include <string>

#include "platform/device.h"
#include "platform/log.h"

namespace unveil {
namespace {
// Only `s` is lowered, so `prefix` must be given in lower case.
bool starts_with_nocase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(s[i])) != prefix[i]) return false;
  }
  return true;
}
}  // namespace

bool is_web_url(std::string_view url) {
  for (char c : url) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7f) return false;
  }
  size_t rest;
  if (starts_with_nocase(url, "https://")) {
    rest = 8;
  } else if (starts_with_nocase(url, "http://")) {
    rest = 7;
  } else {
    return false;
  }
  const std::string_view after = url.substr(rest);
  const std::string_view host = after.substr(0, after.find_first_of("/?#"));
  // Credentials before '@' are not a host; an address like "http://@" or "http://:80" has none.
  const std::string_view bare = host.substr(host.rfind('@') == std::string_view::npos ? 0 : host.rfind('@') + 1);
  return !bare.empty() && bare[0] != ':';
}

void log_refused_url(std::string_view url) {
  // At most 200 bytes are shown, so a huge address cannot flood the log.
  std::string shown(url.substr(0, 200));
  for (char& c : shown) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
  }
  log_warning("device: refused to open \"" + shown + "\": not an http or https address");
}

}  // namespace unveil
