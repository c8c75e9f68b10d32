// A font file cut short (a half-written download, a damaged disk): FreeType opens it, but its
// glyphs do not load. It is logged once and its text falls to the next face, as for a missing file.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/ui/text_shaper.h"
#include "uikit/uikit_fixture.h"

namespace unveil::testing {
namespace {
namespace fs = std::filesystem;

TEST(DamagedFont, AFontCutToHalfIsLoggedOnceAndItsTextFallsToTheNextFace) {
  const Font good = fonts::sans();
  if (!fonts::available(good)) GTEST_SKIP() << "Noto fonts missing (tools/setup.sh installs them)";
  const fs::path cut = fs::temp_directory_path() / ("unveil-cut-font-" + std::to_string(getpid()) + ".ttf");
  {
    std::ifstream in(good.file, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), {}};
    bytes.resize(bytes.size() / 2);
    std::ofstream(cut, std::ios::binary) << bytes;
  }
  std::vector<std::string> lines;
  set_log_sink([&](LogLevel, std::string_view l) { lines.emplace_back(l); });
  Font f = good;
  f.file = cut.string();
  f.fallback.insert(f.fallback.begin(), FontFace{good.file, good.face});
  ui_detail::TextStyle st;
  st.font = f;
  for (int i = 0; i < 3; ++i) {
    ui_detail::TextLayout l = ui_detail::layout_text(st, "PLAY AGAIN");
    ASSERT_TRUE(l.ok);
    ASSERT_EQ(l.glyphs.size(), 10u);
    ui_detail::GlyphBitmap bm;
    for (const auto& g : l.glyphs) {
      EXPECT_EQ(ui_detail::face_source(g.face).file, good.file) << "byte " << g.cluster;
      EXPECT_TRUE(ui_detail::rasterize_glyph(g.face, g.glyph, 32, bm)) << "byte " << g.cluster;
    }
  }
  set_log_sink({});
  int named = 0;
  for (auto& line : lines) named += line.find(cut.string()) != std::string::npos;
  EXPECT_EQ(named, 1) << "logged once, naming the file";
  fs::remove(cut);
}

}  // namespace
}  // namespace unveil::testing
