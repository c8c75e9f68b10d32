// The faces the game uses, from Debian's fonts-noto-core, fonts-noto-cjk and fonts-font-awesome.
#include <fstream>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include "platform/ui.h"

namespace unveil::fonts {
namespace {
constexpr const char* kNoto = "/usr/share/fonts/truetype/noto/";
Font face(std::string file, int index = 0, std::string script = "Latn") {
  Font f;
  f.file = std::move(file);
  f.face = index;
  f.script = std::move(script);
  return f;
}
}  // namespace

Font sans() { return face(std::string(kNoto) + "NotoSans-Regular.ttf"); }
Font sans_bold() { return face(std::string(kNoto) + "NotoSans-Bold.ttf"); }
Font display_bold() { return face(std::string(kNoto) + "NotoSansDisplay-Bold.ttf"); }
Font thai() { return face(std::string(kNoto) + "NotoSansThai-Regular.ttf", 0, "Thai"); }
Font thai_bold() { return face(std::string(kNoto) + "NotoSansThai-Bold.ttf", 0, "Thai"); }

Font cjk(int index) {
  static const char* const scripts[] = {"Hani", "Hang", "Hani", "Hani"};
  if (index < 0 || index > 3) index = 0;
  return face("/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc", index, scripts[index]);
}

Font icons() { return face("/usr/share/fonts/truetype/font-awesome/fontawesome-webfont.ttf", 0, "Zyyy"); }

Font global(std::string_view language) {
  if (language == "ja") return cjk(0);
  if (language == "ko") return cjk(1);
  if (language == "zh-Hans" || language == "zh") return cjk(2);
  if (language == "zh-Hant") return cjk(3);
  if (language == "th") return thai();
  return sans();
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

}  // namespace unveil::fonts
