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

std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

std::string chinese(const std::vector<std::string>& subtags) {
  for (const std::string& t : subtags) {
    if (t == "hans" || t == "cn" || t == "sg") return "ChineseSimplified";
    if (t == "hant" || t == "tw" || t == "hk" || t == "mo") return "ChineseTraditional";
  }
  return "Chinese";
}
}  // namespace

std::string language_name_for_locale(std::string_view locale) {
  // Drop the POSIX codeset and modifier: "zh_TW.UTF-8@radical" -> "zh_TW".
  locale = locale.substr(0, locale.find_first_of(".@"));
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= locale.size()) {
    const size_t end = std::min(locale.find_first_of("_-", start), locale.size());
    parts.push_back(lower(locale.substr(start, end - start)));
    start = end + 1;
  }
  const std::string& language = parts.front();
  if (language == "zh") return chinese({parts.begin() + 1, parts.end()});
  for (const Name& n : kNames) {
    if (n.code == language) return std::string(n.name);
  }
  return "Unknown";
}

}  // namespace unveil
