/*
 * On waking, the object loads the table into static state, then picks the language and its font;
 * getStr answers from that state without needing an instance. setLang only stores a choice and
 * loads the scene again, so the choice takes effect when checkCountryNum next runs.
 */
#include "localisation/localStr.h"

#include "platform/device.h"
#include "platform/log.h"
#include "platform/new_game.h"
#include "platform/prefs.h"
#include "platform/resources.h"

namespace unveil {
namespace {
constexpr const char* kPrefLang = "lang";

// A row's index is at once the language number, the index into ar_str and the value stored under
// "lang", so moving a row changes what stored choices mean.
struct Language {
  std::string_view device_name;  // as Device::system_language names it
  std::string_view code;
};
// In the order of the table's data lines. A device reporting only "Chinese" is in no row.
constexpr Language kLanguages[localStr::kLanguageCount] = {
    {"Korean", "ko"},           {"English", "en"},     {"Spanish", "es"},          {"French", "fr"},
    {"German", "de"},           {"Japanese", "ja"},    {"ChineseSimplified", "zh-Hans"},
    {"ChineseTraditional", "zh-Hant"},                 {"Russian", "ru"},          {"Indonesian", "id"},
    {"Portuguese", "pt"},       {"Thai", "th"},        {"Vietnamese", "vi"},
};

// The table, the chosen language and its font are read again by the next game's localStr.
[[maybe_unused]] const bool kNewGame = on_new_game([] {
  // These are statics, which outlive the scene's objects and would otherwise carry over into the
  // next game.
  localStr::ar_str = {};
  localStr::dic_str = {};
  localStr::ar_lockItem = {};
  localStr::systemLanguage = {};
  localStr::languageNum = 0;
  localStr::localFont = {};
});
}  // namespace

std::string_view localStr::language_code(int n) {
  if (n < 0 || n >= kLanguageCount) return {};
  return kLanguages[n].code;
}

// The name must match a row exactly; "Chinese" alone matches none and gives English.
int localStr::language_number(std::string_view device_language) {
  for (int i = 0; i < kLanguageCount; ++i)
    if (kLanguages[i].device_name == device_language) return i;
  return kEnglish;
}

void localStr::awake() {
  // Set before checkCountryNum runs, because that takes the font faces from the instance.
  instance = this;
  ar_str = CSVReader::Read("localStr");
  if (ar_str.size() < static_cast<size_t>(kLanguageCount))
    log_error("localStr: the table \"localStr\" has " + std::to_string(ar_str.size()) + " language lines of " +
              std::to_string(kLanguageCount) + "; the missing languages show \"#none\"");
  dic_str = {};
  checkCountryNum();
}

void localStr::on_destroy() {
  // An old object destroyed after a new one has woken must not clear the new one's pointer.
  if (instance == this) instance = nullptr;
}

void localStr::checkCountryNum() {
  Prefs& p = prefs();
  if (p.has_key(kPrefLang)) {
    languageNum = p.get_int(kPrefLang, kEnglish);
    if (languageNum < 0 || languageNum >= kLanguageCount) {
      // Kept as stored: a later build with more languages may know it.
      log_warning_once("localStr: the stored language " + std::to_string(languageNum) +
                       " is not one of the game's; showing English");
      languageNum = kEnglish;
    }
  } else {
    // The device is asked only without a stored choice, so a stored one leaves systemLanguage as
    // it was.
    systemLanguage = device().system_language();
    languageNum = language_number(systemLanguage);
  }
  fonts::prepare(language_code(languageNum));
  // The method is static and may run without an instance; the language is still chosen, but the
  // font is reset.
  if (!instance) {
    localFont = {};
    return;
  }
  if (languageNum == kEnglish || !instance->font_global) localFont = instance->font_eng;
  else localFont = instance->font_global(language_code(languageNum));
}

std::string localStr::getStr(std::string_view code) {
  const csv_value* v = nullptr;
  // The table's size is checked apart from the language number, since a table with missing lines
  // can be shorter than kLanguageCount.
  if (languageNum >= 0 && static_cast<size_t>(languageNum) < ar_str.size()) v = ar_str[languageNum].find(code);
  if (!v) {
    log_warning_once("localStr: no text for the code \"" + std::string(code) + "\" in language " +
                     std::to_string(languageNum));
    return "#none";
  }
  std::string s = CSVReader::to_text(*v, device().number_format());
  // The search goes on just past the inserted line feed, so "a/n/nb" becomes a, two line feeds and
  // b.
  for (size_t at = s.find("/n"); at != std::string::npos; at = s.find("/n", at + 1)) s.replace(at, 2, "\n");
  return s;
}

void localStr::setLang(int langNum) {
  // A number outside the table's range is stored as well; checkCountryNum then shows English.
  prefs().set_int(kPrefLang, langNum);
  scenes::load_scene("game");
}

}  // namespace unveil
