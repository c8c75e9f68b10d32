// Faces that arrive after the text that needs them (the browser fetches its CJK faces when first
// needed): what a label shows meanwhile, and what it shows once the face is there.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "engine/ui/text_shaper.h"
#include "support/temp_path.h"
#include "uikit/uikit_fixture.h"

namespace unveil::testing {
namespace {
namespace fs = std::filesystem;

constexpr const char* kCjk = "/usr/share/fonts/opentype/noto/NotoSansCJK-Bold.ttc";
constexpr const char* kLatin = "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf";

class FaceArrival : public PaintTest {
 protected:
  void SetUp() override {
    PaintTest::SetUp();
    dir = temp_path("late-faces");
    fs::remove_all(dir);
    fs::create_directories(dir);
    late = (dir / "late-cjk.ttc").string();
    ui_detail::set_face_fetcher([this](const std::string& file) {
      asked.insert(file);
      return on_its_way;
    });
  }
  void TearDown() override {
    ui_detail::set_face_fetcher({});
    ui_detail::close_fonts();
    fs::remove_all(dir);
    PaintTest::TearDown();
  }
  /// A bold Latin font whose CJK face is the one on its way.
  Font font() const {
    Font f;
    f.file = kLatin;
    f.language = "ja";
    f.fallback = {{late, 0}};
    return f;
  }
  text* label(std::string_view s) {
    Object* o = rect(root, "label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {600, 100});
    auto* t = o->add_component<text>();
    t->font = font();
    t->set_text(s);
    return t;
  }
  fs::path dir;
  std::string late;
  bool on_its_way = true;
  std::set<std::string> asked;
};

bool fonts_present() { return fs::exists(kCjk) && fs::exists(kLatin); }

TEST_F(FaceArrival, WaitingTextShowsWhatItHasThenAllOfItTheFrameTheFaceArrives) {
  if (!fonts_present()) GTEST_SKIP() << "Noto fonts missing";
  label("BEST \xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x81\xa7");  // BEST 日本語で
  paint();
  auto s = painter->text_stats();
  EXPECT_EQ(s.labels, 1);
  EXPECT_EQ(s.waiting, 1) << "the label knows it waits";
  EXPECT_EQ(s.boxes, 0) << "never a box while the face is on its way";
  EXPECT_EQ(s.faces_waiting, 1);
  EXPECT_EQ(asked, std::set<std::string>{late}) << "the CJK characters asked for the face";
  // Later frames keep the laid-out text while the face is still on its way.
  paint();
  EXPECT_EQ(painter->text_stats().face_arrivals, 0);

  fs::create_symlink(kCjk, late);  // it arrives
  RenderList list = paint();
  s = painter->text_stats();
  EXPECT_EQ(s.face_arrivals, 1);
  EXPECT_EQ(s.waiting, 0);
  EXPECT_EQ(s.boxes, 0);
  EXPECT_EQ(s.faces_waiting, 0);
  EXPECT_EQ(list.screen_quads.size(), 8u) << "B E S T and four CJK glyphs (the space draws nothing)";
}

TEST_F(FaceArrival, OnlyCjkCharactersAskForTheFace) {
  if (!fonts_present()) GTEST_SKIP() << "Noto fonts missing";
  struct Case {
    const char* utf8;
    bool asks;
    int boxes;
  } cases[] = {
      {"SCORE 42", false, 0},
      {"\xe2\x98\x83 ok", false, 1},  // ☃: no face has it, and a CJK face is no help: a box
      {"\xed\x95\x9c", true, 0},      // 한
  };
  for (const Case& c : cases) {
    World::get().reset();
    root = create_object("canvas");
    root->add_component<rect_transform>();
    root->add_component<canvas>();
    asked.clear();
    ui_detail::close_fonts();
    label(c.utf8);
    paint();
    EXPECT_EQ(!asked.empty(), c.asks) << c.utf8;
    EXPECT_EQ(painter->text_stats().boxes, c.boxes) << c.utf8;
  }
}

TEST_F(FaceArrival, TheWholeFaceIsAskedForOnlyWhenTheCutOneLacksTheCharacter) {
  if (!fonts_present()) GTEST_SKIP() << "Noto fonts missing";
  // The chain of the page: the language's cut face, then the whole one, both on their way.
  const std::string whole = (dir / "whole.ttc").string();
  text* t = label("\xe6\x97\xa5");  // 日
  t->font.fallback = {{late, 0}, {whole, 0}};
  paint();
  EXPECT_EQ(asked, std::set<std::string>{late}) << "only the first face on its way is asked for";
  // The cut face arrives without the character (a name typed with one the table never uses).
  fs::create_symlink("/usr/share/fonts/truetype/noto/NotoSansThai-Bold.ttf", late);
  paint();
  EXPECT_EQ(asked, (std::set<std::string>{late, whole})) << "now the whole face";
  EXPECT_EQ(painter->text_stats().waiting, 1);
  EXPECT_EQ(painter->text_stats().boxes, 0);
  fs::create_symlink(kCjk, whole);
  paint();
  EXPECT_EQ(painter->text_stats().waiting, 0);
  EXPECT_EQ(painter->text_stats().boxes, 0);
  EXPECT_EQ(painter->text_stats().face_arrivals, 2);
}

TEST_F(FaceArrival, AFaceThatWillNotComeLeavesTheBoxesSeen) {
  if (!fonts_present()) GTEST_SKIP() << "Noto fonts missing";
  label("\xe6\x97\xa5");  // 日
  paint();
  EXPECT_EQ(painter->text_stats().waiting, 1);
  on_its_way = false;  // the fetch failed
  paint();
  auto s = painter->text_stats();
  EXPECT_EQ(s.face_arrivals, 1) << "laid out again";
  EXPECT_EQ(s.waiting, 0);
  EXPECT_EQ(s.boxes, 1) << "a character no face has is seen as a box";
}

}  // namespace
}  // namespace unveil::testing
