#pragma once
// The string table: loads the thirteen-language table when the game scene is created, decides the
// current language (the player's stored choice, else the device's) and its font, and answers
// look-ups of texts by string code. Created before every label that localises itself.
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "localisation/CSVReader.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace unveil {

class localStr : public Behaviour<localStr> {
 public:
  /// Languages by number, as the table's data lines run.
  static constexpr int kLanguageCount = 13;
  static constexpr int kEnglish = 1;

  static inline localStr* instance = nullptr;
  /// Record i holds the texts of language i keyed by string code.
  static inline std::vector<csv_record> ar_str;
  /// Made empty at every load of the table; nothing fills or reads it.
  static inline std::map<std::string, csv_record, std::less<>> dic_str;
  /// Declared only.
  static inline std::vector<std::string> ar_lockItem;
  /// The device's language ("Japanese", "ChineseTraditional") read the last time the language was
  /// chosen without a stored choice.
  static inline std::string systemLanguage;
  /// The current language, 0 to 12; 0 until the first choice.
  static inline int languageNum = 0;

  /// The face for language 1 (layout).
  Font font_eng;
  /// The font for every other language (layout): it gives each language the face that covers its
  /// script, with Han characters in that language's own forms.
  using font_for_language = Font (*)(std::string_view language_code);
  font_for_language font_global = nullptr;

  /// Multiplies the line spacing of labels given font_global.
  static inline float lineSpacing_global = 0.64f;
  /// The current language's font: font_eng in language 1, else font_global's face for it.
  static inline Font localFont;

  /// The current language's text for `code`, with every "/n" turned into a line feed; "#none"
  /// (logged once) when the language's record has no such code or there is no such record.
  static std::string getStr(std::string_view code);
  /// Stores `langNum` under "lang" and loads the scene "game" again, also for the current language.
  void setLang(int langNum);
  /// Chooses languageNum (the stored "lang", else the device's language) and localFont.
  static void checkCountryNum();
  /// Whether the labels take font_global (every language but 1).
  static bool uses_font_global() { return languageNum != kEnglish; }

  /// The language code of a language number ("ko", "en", ..., "zh-Hans", "zh-Hant", ..., "vi");
  /// empty outside 0..12.
  static std::string_view language_code(int n);
  /// The number of a device language name ("Korean", "ChineseSimplified"); 1 for any other.
  static int language_number(std::string_view device_language);

  void awake() override;
  void on_destroy() override;
};

}  // namespace unveil
