#pragma once
// Well-formed UTF-8, for the places that pass outside text on (log lines, the JSON report).
#include <cstddef>
#include <string_view>

namespace unveil::utf8 {

/// Length of the well-formed UTF-8 character at the start of `s` (1 to 4 bytes), or 0 when `s` is
/// empty or starts with a byte that begins no well-formed character (a stray continuation byte,
/// an overlong form, a surrogate, a code point past U+10FFFF, a cut sequence).
inline size_t char_length(std::string_view s) {
  if (s.empty()) return 0;
  const auto b = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
  const unsigned char c = b(0);
  if (c < 0x80) return 1;
  const size_t n = c >= 0xc2 && c <= 0xdf ? 2 : c >= 0xe0 && c <= 0xef ? 3 : c >= 0xf0 && c <= 0xf4 ? 4 : 0;
  if (n == 0 || s.size() < n) return 0;
  // The second byte's range rules out the overlong forms, the surrogates and what lies past U+10FFFF.
  const unsigned char lo = c == 0xe0 ? 0xa0 : c == 0xf0 ? 0x90 : 0x80;
  const unsigned char hi = c == 0xed ? 0x9f : c == 0xf4 ? 0x8f : 0xbf;
  if (b(1) < lo || b(1) > hi) return 0;
  for (size_t i = 2; i < n; ++i)
    if (b(i) < 0x80 || b(i) > 0xbf) return 0;
  return n;
}

}  // namespace unveil::utf8
