// The faces the game uses, from Debian's fonts-noto-core, fonts-noto-cjk and fonts-font-awesome.
// Every text font is a chain ending in the faces of the game's other scripts, so a character its
// primary face lacks still shows (Thai digits in a Latin label, a Russian name in a Thai one).
#include <fstream>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include "platform/ui.h"

namespace unveil::fonts {
namespace {
constexpr const char* kNoto = "/usr/share/fonts/truetype/noto/";
constexpr const char* kCjkRegular = "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc";
constexpr const char* kCjkBold = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";

std::string noto(const char* name) { return std::string(kNoto) + name; }

/// The .ttc face whose Han forms suit `language`: 0 Japanese, 1 Korean, 2 Simplified, 3 Traditional.
int cjk_index(std::string_view language) {
  if (language == "ja") return 0;
  if (language == "ko") return 1;
  if (language == "zh-Hant" || language == "zh-TW" || language == "zh-HK") return 3;
  return 2;
}

bool is_cjk(std::string_view language) {
  return language == "ja" || language == "ko" || language.substr(0, 2) == "zh";
}

#if defined(__EMSCRIPTEN__)
/// The page's own cut-down CJK faces (tools/web/subset_faces.py): names.otf, in the data, writes
/// every language's own name; cjk-LANG-WEIGHT.otf, fetched when first needed, the characters
/// the string table uses in that language. The whole collection comes only for a character
/// neither has (a name typed into the leaderboard).
constexpr const char* kNames = "/faces/names.otf";

std::string cjk_subset(std::string_view language, bool bold) {
  std::string code = language == "ja" || language == "ko" ? std::string(language)
                     : cjk_index(language) == 3             ? "zh-Hant"
                                                            : "zh-Hans";
  return "/faces/cjk-" + code + (bold ? "-Bold.otf" : "-Regular.otf");
}
#endif

/// The faces standing in for `primary`, in order: Latin, Thai, CJK, of the same weight.
std::vector<FontFace> chain_after(const std::string& primary, bool bold, std::string_view language) {
  std::vector<FontFace> all{{noto(bold ? "NotoSans-Bold.ttf" : "NotoSans-Regular.ttf"), 0},
                            {noto(bold ? "NotoSansThai-Bold.ttf" : "NotoSansThai-Regular.ttf"), 0}};
#if defined(__EMSCRIPTEN__)
  all.push_back({kNames, 0});
  if (is_cjk(language)) all.push_back({cjk_subset(language, bold), 0});
#endif
  all.push_back({bold ? kCjkBold : kCjkRegular, cjk_index(language)});
  std::vector<FontFace> out;
  for (auto& f : all)
    if (f.file != primary) out.push_back(std::move(f));
  return out;
}

Font face(std::string file, int index, std::string script, bool bold, std::string language = {}) {
  Font f;
  f.fallback = chain_after(file, bold, language);
  f.file = std::move(file);
  f.face = index;
  f.script = std::move(script);
  f.language = std::move(language);
  return f;
}
}  // namespace

Font sans() { return face(noto("NotoSans-Regular.ttf"), 0, "Latn", false); }
Font sans_bold() { return face(noto("NotoSans-Bold.ttf"), 0, "Latn", true); }
Font display_bold() { return face(noto("NotoSansDisplay-Bold.ttf"), 0, "Latn", true); }
Font thai() { return face(noto("NotoSansThai-Regular.ttf"), 0, "Thai", false, "th"); }
Font thai_bold() { return face(noto("NotoSansThai-Bold.ttf"), 0, "Thai", true, "th"); }

Font cjk(int index) {
  static const char* const scripts[] = {"Hani", "Hang", "Hani", "Hani"};
  static const char* const languages[] = {"ja", "ko", "zh-Hans", "zh-Hant"};
  if (index < 0 || index > 3) index = 0;
  Font f = face(kCjkRegular, index, scripts[index], false, languages[index]);
  return f;
}

Font icons() {
  Font f;
  f.file = "/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf";
  f.script = "Zyyy";
  return f;
}

Font global(std::string_view language) {
  Font f = face(noto("NotoSans-Bold.ttf"), 0, "Latn", true, std::string(language));
  if (is_cjk(language)) f.script = "Hani";
  if (language == "th") f.script = "Thai";
  if (language == "ru") f.script = "Cyrl";
  // A tall line, so that the global spacing factor (0.64) gives the spacing of a Latin label.
  f.line_height = 2.1f;
  return f;
}

bool available(const Font& f) {
  if (!f) return false;
  std::ifstream in(f.file, std::ios::binary);
#if defined(__EMSCRIPTEN__)
  // The page leaves the large faces (CJK) out of its data and fetches one the first time it is
  // asked for; it is available from the frame after it has arrived.
  if (!in.good()) EM_ASM({ if (Module.fetchFace) Module.fetchFace(UTF8ToString($0)); }, f.file.c_str());
#endif
  return in.good();
}

void prepare(std::string_view language) {
#if defined(__EMSCRIPTEN__)
  const std::string code(language);
  std::string faces;
  if (is_cjk(language)) faces = cjk_subset(language, false) + "\n" + cjk_subset(language, true);
  EM_ASM({ if (Module.prepareFaces) Module.prepareFaces(UTF8ToString($0), UTF8ToString($1)); }, code.c_str(),
         faces.c_str());
#else
  (void)language;
#endif
}

}  // namespace unveil::fonts
