#pragma once
// Device locales ("ko_KR.UTF-8", "zh-Hant-TW", "pt_BR") to the English language names the game uses.
#include <string>
#include <string_view>

#include "platform/numtext.h"

namespace unveil {

/// The English name of the locale's language ("Korean", "ChineseTraditional", "Portuguese").
/// Chinese is told apart by script (Hans/Hant) or region (CN, SG / TW, HK, MO) and is plain
/// "Chinese" without either; an empty, "C", "POSIX" or unknown locale gives "Unknown".
std::string language_name_for_locale(std::string_view locale);

/// How numbers are written in the locale: "de_DE" gives "," and ".", "fr_FR" "," and a narrow
/// no-break space, "de_CH" "." and "’"; English and unknown locales "." and ",".
numtext::number_format number_format_for_locale(std::string_view locale);

}  // namespace unveil
