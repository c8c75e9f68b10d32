/*
 * Splits a locale string into lower-case subtags and looks them up in constant tables, giving
 * either a language name or the decimal and group separators. Both public functions start from
 * subtags, which returns at least one part even for an empty string, so taking the front part
 * needs no check. Chinese is settled by its script or region subtag instead of the name table.
 * Nothing is kept between calls, and a locale without a match gets "Unknown" or a default
 * number_format.
 */
#include "engine/device/locale_language.h"

#include <algorithm>
#include <cctype>
#include <vector>

namespace unveil {
namespace {
struct Name {
  std::string_view code;  // ISO 639 language code, lower case
  std::string_view name;
};

// Old and new codes both appear in the wild (iw/he, in/id, nb/nn/no).
constexpr Name kNames[] = {
    {"af", "Afrikaans"},  {"ar", "Arabic"},      {"be", "Belarusian"}, {"bg", "Bulgarian"},
    {"bs", "SerboCroatian"}, {"ca", "Catalan"},  {"cs", "Czech"},      {"da", "Danish"},
    {"de", "German"},     {"el", "Greek"},       {"en", "English"},    {"es", "Spanish"},
    {"et", "Estonian"},   {"eu", "Basque"},      {"fi", "Finnish"},    {"fo", "Faroese"},
    {"fr", "French"},     {"he", "Hebrew"},      {"hi", "Hindi"},      {"hr", "SerboCroatian"},
    {"hu", "Hungarian"},  {"id", "Indonesian"},  {"in", "Indonesian"}, {"is", "Icelandic"},
    {"it", "Italian"},    {"iw", "Hebrew"},      {"ja", "Japanese"},   {"ko", "Korean"},
    {"lt", "Lithuanian"}, {"lv", "Latvian"},     {"nb", "Norwegian"},  {"nl", "Dutch"},
    {"nn", "Norwegian"},  {"no", "Norwegian"},   {"pl", "Polish"},     {"pt", "Portuguese"},
    {"ro", "Romanian"},   {"ru", "Russian"},     {"sh", "SerboCroatian"}, {"sk", "Slovak"},
    {"sl", "Slovenian"},  {"sr", "SerboCroatian"}, {"sv", "Swedish"},  {"th", "Thai"},
    {"tr", "Turkish"},    {"uk", "Ukrainian"},   {"vi", "Vietnamese"},
};

// The cast to unsigned char is required: std::tolower is undefined for negative values, which
// bytes above 127 can be where char is signed.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The first subtag that decides wins, so in "zh-Hans-HK" the script comes before the region and
// the answer is ChineseSimplified.
std::string chinese(const std::vector<std::string>& subtags) {
  for (const std::string& t : subtags) {
    if (t == "hans" || t == "cn" || t == "sg") return "ChineseSimplified";
    if (t == "hant" || t == "tw" || t == "hk" || t == "mo") return "ChineseTraditional";
  }
  return "Chinese";
}

/// "zh_TW.UTF-8@radical" -> {"zh", "tw"}: the codeset and modifier dropped, subtags lower case.
std::vector<std::string> subtags(std::string_view locale) {
  // The cut must come before the split: the dash in "zh_TW.UTF-8" would otherwise yield the parts
  // "tw.utf" and "8". Without a dot or at sign the whole string is kept.
  locale = locale.substr(0, locale.find_first_of(".@"));
  std::vector<std::string> parts;
  size_t start = 0;
  // The test is <= so that an empty locale still yields one empty part. After the last part, start
  // becomes size + 1 and the loop ends.
  while (start <= locale.size()) {
    const size_t end = std::min(locale.find_first_of("_-", start), locale.size());
    parts.push_back(lower(locale.substr(start, end - start)));
    start = end + 1;
  }
  return parts;
}

constexpr const char* kNbsp = "\xc2\xa0";            // U+00A0
constexpr const char* kNarrowNbsp = "\xe2\x80\xaf";  // U+202F

// Codes are compared exactly with the output of subtags, so a row must be lower case and join its
// region with an underscore. Separators are UTF-8 strings that may take several bytes, not single
// characters.
struct Format {
  std::string_view code;  // language, or language_region
  const char* decimal;
  const char* group;
};
// Languages that write the decimal comma; every other one writes "3.50" and "1,000". A region
// entry ("de_ch") wins over its language's.
constexpr Format kFormats[] = {
    {"bg", ",", kNbsp},  {"be", ",", kNbsp},  {"bs", ",", "."},  {"ca", ",", "."},     {"cs", ",", kNbsp},
    {"da", ",", "."},    {"de", ",", "."},    {"el", ",", "."},  {"es", ",", "."},     {"et", ",", kNbsp},
    {"eu", ",", "."},    {"fi", ",", kNbsp},  {"fo", ",", "."},  {"fr", ",", kNarrowNbsp}, {"hr", ",", "."},
    {"hu", ",", kNbsp},  {"id", ",", "."},    {"in", ",", "."},  {"is", ",", "."},     {"it", ",", "."},
    {"lt", ",", kNbsp},  {"lv", ",", kNbsp},  {"nb", ",", kNbsp}, {"nl", ",", "."},    {"nn", ",", kNbsp},
    {"no", ",", kNbsp},  {"pl", ",", kNbsp},  {"pt", ",", "."},  {"ro", ",", "."},     {"ru", ",", kNbsp},
    {"sk", ",", kNbsp},  {"sl", ",", "."},    {"sr", ",", "."},  {"sv", ",", kNbsp},   {"tr", ",", "."},
    {"uk", ",", kNbsp},  {"vi", ",", "."},
    {"de_ch", ".", "\xe2\x80\x99"}, {"it_ch", ".", "\xe2\x80\x99"}, {"de_li", ".", "\xe2\x80\x99"},
    {"es_mx", ".", ","}, {"es_us", ".", ","}, {"es_419", ".", ","}, {"pt_pt", ",", kNbsp},
};
}  // namespace

numtext::number_format number_format_for_locale(std::string_view locale) {
  const std::vector<std::string> parts = subtags(locale);
  // The region is the first two-letter or three-digit subtag after the language ("zh-Hant-TW").
  std::string region;
  // In "zh-Hant-TW" the four-letter script is passed over and "tw" becomes the region; in "es-419"
  // it is "419".
  for (size_t i = 1; i < parts.size() && region.empty(); ++i)
    if (parts[i].size() == 2 || parts[i].size() == 3) region = parts[i];
  const Format* found = nullptr;
  // A language row is only remembered, and the scan goes on in case a region row follows. For
  // "de_CH" the "de" row is found first, then "de_ch" replaces it and ends the search; "de_AT" has
  // no row of its own and keeps "de".
  for (const Format& f : kFormats) {
    if (!region.empty() && f.code == parts.front() + "_" + region) { found = &f; break; }
    if (f.code == parts.front() && !found) found = &f;
  }
  numtext::number_format out;
  if (found) out = {found->decimal, found->group};
  return out;
}

std::string language_name_for_locale(std::string_view locale) {
  const std::vector<std::string> parts = subtags(locale);
  const std::string& language = parts.front();
  // Only the subtags after the language are passed on, so {"zh", "tw"} arrives as {"tw"}, and a
  // bare "zh" as an empty list, which gives plain "Chinese".
  if (language == "zh") return chinese({parts.begin() + 1, parts.end()});
  for (const Name& n : kNames) {
    if (n.code == language) return std::string(n.name);
  }
  return "Unknown";
}

}  // namespace unveil
