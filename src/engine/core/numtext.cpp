#include "platform/numtext.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <locale>
#include <sstream>

namespace unveil::numtext {
namespace {
__extension__ typedef unsigned __int128 u128;  // GCC and Clang; the 96-bit maths needs it
constexpr u128 kMax96 = (static_cast<u128>(1) << 96) - 1;
constexpr int kMaxScale = 28;

// The white space number parsing skips: space, tab, line feed, vertical tab, form feed, return.
bool is_white(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string_view trim(std::string_view t) {
  while (!t.empty() && is_white(t.front())) t.remove_prefix(1);
  while (!t.empty() && is_white(t.back())) t.remove_suffix(1);
  return t;
}

bool take(std::string_view& s, std::string_view what) {
  if (what.empty() || s.substr(0, what.size()) != what) return false;
  s.remove_prefix(what.size());
  return true;
}

/// The sign at the front of `s`: +1 / -1 taken, 0 when none.
int take_sign(std::string_view& s) {
  if (take(s, "-")) return -1;
  if (take(s, "+")) return 1;
  return 0;
}
// Decimal numbers only, as written in our data files: -12, 1.5, .5, 3., 2e-3. No hex, inf or nan.
bool is_decimal(std::string_view t) {
  size_t i = 0;
  auto digits = [&] {
    const size_t from = i;
    while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
    return i - from;
  };
  if (i < t.size() && t[i] == '-') ++i;
  size_t mantissa = digits();
  if (i < t.size() && t[i] == '.') {
    ++i;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    if (digits() == 0) return false;
  }
  return i == t.size();
}
}  // namespace

std::string fixed2(float v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  std::string s = buf;
  if (s == "-0.00") s = "0.00";
  return s;
}

std::string fixed2(float v, const number_format& f) {
  std::string s = fixed2(v);
  const size_t dot = s.find('.');
  if (dot != std::string::npos) s.replace(dot, 1, f.decimal_separator);
  return s;
}

std::optional<int> parse_int(std::string_view text) {
  text = trim(text);
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty() || !std::all_of(text.begin(), text.end(), is_digit)) return std::nullopt;
  int64_t v = 0;
  for (char c : text) {
    v = v * 10 + (c - '0');
    if (v > 2147483648LL) return std::nullopt;
  }
  if (negative) v = -v;
  if (v > 2147483647LL) return std::nullopt;
  return static_cast<int>(v);
}

std::optional<decimal> parse_decimal(std::string_view s, const number_format& f) {
  while (!s.empty() && is_white(s.front())) s.remove_prefix(1);
  int sign = take_sign(s);
  u128 mantissa = 0;
  int scale = 0;
  bool digits = false, in_fraction = false, rounded = false;
  while (!s.empty()) {
    const char c = s.front();
    if (is_digit(c)) {
      s.remove_prefix(1);
      digits = true;
      if (rounded) continue;  // digits past what the type holds are dropped once rounded
      const u128 next = mantissa * 10 + static_cast<unsigned>(c - '0');
      const bool fits = next <= kMax96 && (!in_fraction || scale < kMaxScale);
      if (fits) {
        mantissa = next;
        if (in_fraction) ++scale;
      } else if (!in_fraction) {
        return std::nullopt;  // the whole part does not fit 96 bits
      } else {
        rounded = true;
        if (c >= '5') {
          if (mantissa + 1 > kMax96) return std::nullopt;
          ++mantissa;
        }
      }
    } else if (!in_fraction && take(s, f.decimal_separator)) {
      in_fraction = true;
    } else if (!in_fraction && digits && take(s, f.group_separator)) {
    } else {
      break;
    }
  }
  if (!digits) return std::nullopt;
  // Trailing white space and, when none led, one sign, in any order.
  while (!s.empty()) {
    if (is_white(s.front())) {
      s.remove_prefix(1);
    } else if (sign == 0 && (sign = take_sign(s)) != 0) {
    } else {
      break;
    }
  }
  if (!s.empty()) return std::nullopt;
  decimal d;
  d.low = static_cast<uint64_t>(mantissa);
  d.high = static_cast<uint32_t>(mantissa >> 64);
  d.scale = static_cast<uint8_t>(scale);
  d.negative = sign < 0 && mantissa != 0;
  return d;
}

std::string to_string(const decimal& d, const number_format& f) {
  u128 m = (static_cast<u128>(d.high) << 64) | d.low;
  std::string digits;
  do {
    digits.push_back(static_cast<char>('0' + static_cast<int>(m % 10)));
    m /= 10;
  } while (m != 0);
  while (digits.size() < static_cast<size_t>(d.scale) + 1) digits.push_back('0');
  std::reverse(digits.begin(), digits.end());
  std::string out = d.negative ? "-" : "";
  const size_t whole = digits.size() - d.scale;
  out.append(digits, 0, whole);
  if (d.scale > 0) {
    out += f.decimal_separator;
    out.append(digits, whole, std::string::npos);
  }
  return out;
}

std::optional<float> parse_float(std::string_view text) {
  text = trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  if (!is_decimal(text)) return std::nullopt;
  // A stream in the classic locale reads '.' whatever the process's locale is, and builds with
  // every standard library (not all of them have std::from_chars for floating point).
  std::istringstream in{std::string(text)};
  in.imbue(std::locale::classic());
  float v = 0;
  in >> v;
  if (in.fail() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string to_string(int v) { return std::to_string(v); }

}  // namespace unveil::numtext
