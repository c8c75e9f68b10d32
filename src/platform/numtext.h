#pragma once
// Numbers as text, in the invariant number format ("." as the decimal point, no grouping).
#include <optional>
#include <string>
#include <string_view>

namespace unveil::numtext {

/// Fixed point with two decimals: 0.7 -> "0.70".
std::string fixed2(float v);
/// Decimal integer; surrounding white space and a leading sign allowed; nothing else. Empty when
/// the text is not a whole number or does not fit 32 bits.
std::optional<int> parse_int(std::string_view text);
/// Decimal number ("1.5", "-2", "3e2"); surrounding white space allowed.
std::optional<float> parse_float(std::string_view text);
std::string to_string(int v);

}  // namespace unveil::numtext
