#pragma once
// Numbers as text. The plain functions use the invariant format ("." as the decimal point, no
// grouping), for keys and records; texts a player reads follow the device's number format.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace unveil::numtext {

/// How numbers are written on the device: "3,50" in German, "3.50" in English.
struct number_format {
  std::string decimal_separator = ".";
  std::string group_separator = ",";
  bool operator==(const number_format&) const = default;
};

/// An exact base-ten number: a 96-bit unsigned whole number, a sign and a power-of-ten scale
/// (0..28). The scale is the count of fractional digits it was written with, so 3.50 is 350 with
/// scale 2 and keeps both digits when written back. Zero is never negative.
struct decimal {
  uint64_t low = 0;   ///< the whole number's lower 64 bits
  uint32_t high = 0;  ///< its upper 32 bits
  bool negative = false;
  uint8_t scale = 0;
  bool operator==(const decimal&) const = default;
};

/// Fixed point with two decimals: 0.7 -> "0.70" (or "0,70" in `f`).
std::string fixed2(float v);
std::string fixed2(float v, const number_format& f);
/// Decimal integer: optional white space around it, an optional leading sign, digits only. Empty
/// when the text is anything else or does not fit 32 bits.
std::optional<int> parse_int(std::string_view text);
/// A decimal number in `f`: optional white space around it, one optional sign (leading or
/// trailing), digits with group separators (after the first digit, before the decimal
/// separator), at most one decimal separator, at least one digit, no exponent. Fractional digits
/// beyond what the type holds are rounded half away from zero; a whole part beyond 96 bits gives
/// empty.
std::optional<decimal> parse_decimal(std::string_view text, const number_format& f);
/// Its digits, `f`'s decimal separator and exactly `scale` fractional digits; "-" when negative.
std::string to_string(const decimal& d, const number_format& f);
/// Decimal number ("1.5", "-2", "3e2"); surrounding white space allowed.
std::optional<float> parse_float(std::string_view text);
std::string to_string(int v);

}  // namespace unveil::numtext
