#pragma once
// The advertising SDK's settings of this build: the SDK key and the two placements' unit ids.
// A release build puts its own values here; these are placeholders of the right shape, which the
// offline ad layer accepts. The key is a secret: no code logs it.
#include <string_view>

namespace unveil::ad_settings {

inline constexpr std::string_view sdkKey =
    "LOCAL_PLACEHOLDER_SDK_KEY_000000000000000000000000000000000000000000000000000000000000";
inline constexpr std::string_view interstitialAdUnitId = "00000000000000a1";
inline constexpr std::string_view rewardedAdUnitId = "00000000000000b2";

namespace shape {
constexpr bool all_of(std::string_view s, bool (*ok)(char)) {
  for (char c : s)
    if (!ok(c)) return false;
  return true;
}
constexpr bool key_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}
constexpr bool lower_hex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
}  // namespace shape

static_assert(sdkKey.size() == 86 && shape::all_of(sdkKey, shape::key_char),
              "the SDK key is 86 letters, digits and underscores");
static_assert(interstitialAdUnitId.size() == 16 && shape::all_of(interstitialAdUnitId, shape::lower_hex),
              "an ad unit id is 16 lower-case hexadecimal digits");
static_assert(rewardedAdUnitId.size() == 16 && shape::all_of(rewardedAdUnitId, shape::lower_hex),
              "an ad unit id is 16 lower-case hexadecimal digits");

}  // namespace unveil::ad_settings
