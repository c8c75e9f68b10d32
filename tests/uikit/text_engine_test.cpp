// The text engine: faces chosen per language from the fallback chain, runs by script and face,
// line breaks by Unicode's rules and Thai's dictionary, best fit, and the shared glyph atlas.
#include <algorithm>
#include <memory>
#include <set>

#include "engine/ui/text_shaper.h"
#include "engine/ui/ui_painter.h"
#include "uikit/uikit_fixture.h"

namespace unveil::testing {
namespace {

using ui_detail::TextLayout;
using ui_detail::TextStyle;

// Walks three languages' fallback chains and stops at the first file that isn't available. One gap
// is enough to skip, since the face a character gets depends on the whole chain.
bool fonts_present() {
  for (const char* lang : {"en", "ja", "th"})
    for (const FontFace& f : fonts::global(lang).chain())
      if (!fonts::available(Font{f.file, f.index, "Latn", false, {}, {}, 0})) return false;
  return true;
}
// GTEST_SKIP returns from the function it stands in, so this belongs at the top of the test body
// itself; in a helper it would leave only the helper.
#define REQUIRE_FONTS() \
  if (!fonts_present()) GTEST_SKIP() << "Noto fonts missing (tools/setup.sh installs them)"

/// The file name (no folder) and face index of a face number.
std::string face_name(int face) {
  // Without a slash find_last_of gives npos, and npos + 1 wraps to 0, so a bare name is kept
  // whole. Face 1 of the CJK collection reads "NotoSansCJK-Bold.ttc#1".
  FontFace f = ui_detail::face_source(face);
  return f.file.substr(f.file.find_last_of('/') + 1) + "#" + std::to_string(f.index);
}

/// The face each character of `utf8` is set in, by its byte offset.
std::string face_of(const Font& font, std::string_view utf8, std::string_view part) {
  // Takes the first occurrence of part and the run that holds its first byte; run ends are
  // exclusive. A part that isn't in the text gives npos, which lies in no run, and so "none".
  size_t at = utf8.find(part);
  for (const auto& r : ui_detail::itemize(font, utf8))
    if (at >= r.begin && at < r.end) return face_name(r.face);
  return "none";
}

// One sample a language: a short UI phrase in its own script.
struct Sample {
  const char* lang;
  const char* utf8;
};
// The order counts: the atlas tests take index 5 as Japanese and draw the first eight entries
// together. A literal is split where the letter after an escape is a hex digit, as in the Spanish
// one, because the escape would otherwise swallow that letter.
const Sample kSamples[] = {
    {"ko", "\xed\x83\xad\xed\x95\x98\xec\x97\xac \xec\x8b\x9c\xec\x9e\x91 \xc2\xb7 \xec\xb5\x9c\xea\xb3\xa0 \xea\xb8\xb0\xeb\xa1\x9d 120"},
    {"en", "Tap to play \xc2\xb7 Best 120"},
    {"es", "Toca para jugar \xc2\xb7 R\xc3\xa9" "cord 120"},
    {"fr", "Touchez pour jouer \xc2\xb7 Meilleur 120"},
    {"de", "Tippen zum Spielen \xc2\xb7 Bestwert 120"},
    {"ja", "\xe3\x82\xbf\xe3\x83\x83\xe3\x83\x97\xe3\x81\x97\xe3\x81\xa6\xe3\x83\x97\xe3\x83\xac\xe3\x82\xa4\xe3\x83\xbb\xe6\x9c\x80\xe9\xab\x98\xe8\xa8\x98\xe9\x8c\xb2 120"},
    {"zh-Hans", "\xe7\x82\xb9\xe5\x87\xbb\xe5\xbc\x80\xe5\xa7\x8b\xc2\xb7\xe6\x9c\x80\xe9\xab\x98\xe7\xba\xaa\xe5\xbd\x95 120"},
    {"zh-Hant", "\xe9\xbb\x9e\xe6\x93\x8a\xe9\x96\x8b\xe5\xa7\x8b\xc2\xb7\xe6\x9c\x80\xe9\xab\x98\xe7\xb4\x80\xe9\x8c\x84 120"},
    {"ru", "\xd0\x9d\xd0\xb0\xd0\xb6\xd0\xbc\xd0\xb8\xd1\x82\xd0\xb5, \xd1\x87\xd1\x82\xd0\xbe\xd0\xb1\xd1\x8b \xd0\xb8\xd0\xb3\xd1\x80\xd0\xb0\xd1\x82\xd1\x8c \xc2\xb7 \xd0\xa0\xd0\xb5\xd0\xba\xd0\xbe\xd1\x80\xd0\xb4 120"},
    {"id", "Ketuk untuk bermain \xc2\xb7 Terbaik 120"},
    {"pt", "Toque para jogar \xc2\xb7 Recorde 120"},
    {"th", "\xe0\xb9\x81\xe0\xb8\x95\xe0\xb8\xb0\xe0\xb9\x80\xe0\xb8\x9e\xe0\xb8\xb7\xe0\xb9\x88\xe0\xb8\xad\xe0\xb9\x80\xe0\xb8\xa5\xe0\xb9\x88\xe0\xb8\x99 \xc2\xb7 \xe0\xb8\x94\xe0\xb9\x88\xe0\xb8\xb2\xe0\xb8\x99 120"},
    {"vi", "Ch\xe1\xba\xa1m \xc4\x91\xe1\xbb\x83 ch\xc6\xa1i \xc2\xb7 \xc4\x90i\xe1\xbb\x83m cao nh\xe1\xba\xa5t 120"},
};

TEST(TextEngine, EveryLanguageShapesWithoutMissingGlyphs) {
  REQUIRE_FONTS();
  for (const Sample& s : kSamples) {
    TextStyle st;
    st.font = fonts::global(s.lang);
    st.px = 40;
    TextLayout l = ui_detail::layout_text(st, s.utf8);
    ASSERT_TRUE(l.ok) << s.lang;
    ASSERT_FALSE(l.glyphs.empty()) << s.lang;
    // Glyph 0 is the font's missing-glyph shape, so a character that no face covers can still
    // yield a glyph; the number has to be looked at, not just the count.
    for (const auto& g : l.glyphs) EXPECT_NE(g.glyph, 0u) << s.lang << ": a missing glyph at byte " << g.cluster;
    EXPECT_GT(l.width, 100) << s.lang;
  }
}

TEST(TextEngine, FallbackPicksTheFaceOfEachLanguage) {
  REQUIRE_FONTS();
  const char* bone = "\xe9\xaa\xa8";  // U+9AA8, drawn differently in Japan and in China
  struct Case {
    const char* lang;
    const char* utf8;
    const char* part;
    const char* face;
  };
  // part picks the character whose face is asked for. A Thai mark has to stay in its letter's face
  // while the digits beside it go to NotoSans. The CJK collection is one file with a face per
  // locale, so there only the number after # tells the languages apart. The last case reaches the
  // Thai face from the English chain.
  const Case cases[] = {
      {"th", "\xe0\xb8\x94\xe0\xb9\x88\xe0\xb8\xb2\xe0\xb8\x99 12", "\xe0\xb8\x94", "NotoSansThai-Bold.ttf#0"},
      {"th", "\xe0\xb8\x94\xe0\xb9\x88\xe0\xb8\xb2\xe0\xb8\x99 12", "\xe0\xb9\x88", "NotoSansThai-Bold.ttf#0"},  // a mark
      {"th", "\xe0\xb8\x94\xe0\xb9\x88\xe0\xb8\xb2\xe0\xb8\x99 12", "12", "NotoSans-Bold.ttf#0"},
      {"ja", bone, bone, "NotoSansCJK-Bold.ttc#0"},
      {"ja", "\xe3\x82\xb9\xe3\x83\x86\xe3\x83\xbc\xe3\x82\xb8 3", "\xe3\x83\xbc", "NotoSansCJK-Bold.ttc#0"},
      {"ko", "\xec\x8a\xa4\xed\x85\x8c\xec\x9d\xb4\xec\xa7\x80", "\xec\x8a\xa4", "NotoSansCJK-Bold.ttc#1"},
      {"zh-Hans", bone, bone, "NotoSansCJK-Bold.ttc#2"},
      {"zh-Hant", bone, bone, "NotoSansCJK-Bold.ttc#3"},
      {"ru", "\xd0\xa0\xd0\xb5\xd0\xba\xd0\xbe\xd1\x80\xd0\xb4", "\xd0\xa0", "NotoSans-Bold.ttf#0"},
      {"en", "BEST \xe0\xb8\x94", "\xe0\xb8\x94", "NotoSansThai-Bold.ttf#0"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(face_of(fonts::global(c.lang), c.utf8, c.part), c.face) << c.lang << " " << c.utf8;

  // The same Han character takes each locale's own glyph.
  std::set<uint32_t> forms;
  // The set keeps equal ids once, so its size is 2 only if the two locales gave different glyphs.
  for (const char* lang : {"ja", "zh-Hans"}) {
    TextStyle st;
    st.font = fonts::global(lang);
    TextLayout l = ui_detail::layout_text(st, bone);
    ASSERT_EQ(l.glyphs.size(), 1u);
    forms.insert(l.glyphs[0].glyph);
  }
  EXPECT_EQ(forms.size(), 2u) << "Japanese and Simplified Chinese forms differ";
}

TEST(TextEngine, AMissingFontFileLeavesItsTextToTheRestOfTheChain) {
  REQUIRE_FONTS();
  std::vector<std::string> lines;
  set_log_sink([&](LogLevel, std::string_view l) { lines.emplace_back(l); });
  Font f = fonts::global("th");
  // f is a copy, so the global font keeps its own file.
  f.file = "/nonexistent/Missing-Bold.ttf";
  TextStyle st;
  st.font = f;
  TextLayout l = ui_detail::layout_text(st, "BEST \xe0\xb8\x94\xe0\xb9\x88\xe0\xb8\xb2\xe0\xb8\x99");
  // The sink writes to the local lines by reference. It comes off before the first ASSERT, which
  // could return early and leave it pointing at a dead vector.
  set_log_sink({});
  ASSERT_TRUE(l.ok);
  ASSERT_EQ(l.glyphs.size(), 9u) << "five Latin, four Thai";
  for (const auto& g : l.glyphs) EXPECT_NE(g.glyph, 0u) << "byte " << g.cluster;
  bool named = false;
  for (auto& line : lines) named |= line.find("/nonexistent/Missing-Bold.ttf") != std::string::npos;
  EXPECT_TRUE(named) << "the warning names the file";

  // Now the missing file is the whole chain, which the layout reports through ok.
  f.fallback.clear();
  st.font = f;
  EXPECT_FALSE(ui_detail::layout_text(st, "BEST").ok) << "no face at all: nothing to draw";
}

TEST(TextEngine, RunsSplitByScriptAndByFace) {
  REQUIRE_FONTS();
  // Latin, Han, Thai (with a mark), digits: four scripts, three faces.
  const std::string s =
      "BEST \xe6\x9c\x80\xe9\xab\x98 \xe0\xb8\x94\xe0\xb9\x88\xe0\xb8\xb2\xe0\xb8\x99 9";
  auto runs = ui_detail::itemize(fonts::global("ja"), s);
  ASSERT_FALSE(runs.empty());
  EXPECT_EQ(runs.front().begin, 0u);
  EXPECT_EQ(runs.back().end, s.size());
  // Runs have to cover the bytes without gap or overlap and be as long as possible: neighbours
  // equal in both face and script should have been one run.
  for (size_t i = 1; i < runs.size(); ++i) {
    EXPECT_EQ(runs[i].begin, runs[i - 1].end) << "runs tile the text";
    EXPECT_FALSE(runs[i].face == runs[i - 1].face && runs[i].script == runs[i - 1].script) << "neighbours differ";
  }
  // Gives a copy of the run holding the first byte of part, or a default run if there is none.
  auto run_at = [&](std::string_view part) {
    size_t at = s.find(part);
    for (auto& r : runs)
      if (at >= r.begin && at < r.end) return r;
    return ui_detail::TextRun{};
  };
  // By bytes the text is BEST and a space at 0 to 4, Han at 5 to 10, a space at 11, Thai at 12 to
  // 23, a space at 24 and the 9 at 25. So the Latin run ends at 5, the Han run stops before the
  // space that follows it, and the Thai run has to reach at least 24.
  EXPECT_EQ(run_at("BEST").script, "Latn");
  EXPECT_EQ(run_at("BEST").end, 5u) << "BEST and its space";
  EXPECT_EQ(run_at("\xe6\x9c\x80").script, "Hani");
  EXPECT_EQ(run_at("\xe6\x9c\x80").end - run_at("\xe6\x9c\x80").begin, 6u) << "both Han characters in one run";
  auto thai = run_at("\xe0\xb8\x94");
  EXPECT_EQ(thai.script, "Thai");
  EXPECT_GE(thai.end, s.find("\xe0\xb8\x99") + 3) << "the mark and the vowels stay in the Thai run";
  EXPECT_EQ(face_name(run_at("9").face), "NotoSans-Bold.ttf#0");
}

TEST(TextEngine, LinesBreakByUnicodeRulesAndThaiWords) {
  REQUIRE_FONTS();
  struct Case {
    const char* lang;
    const char* utf8;
    std::vector<std::string> may_end_first_line;  // the first line is one of these
  };
  // Thai "tap to play the game": tap | to | play | game, no spaces.
  const char* thai = "\xe0\xb9\x81\xe0\xb8\x95\xe0\xb8\xb0\xe0\xb9\x80\xe0\xb8\x9e\xe0\xb8\xb7\xe0\xb9\x88\xe0\xb8\xad"
                     "\xe0\xb9\x80\xe0\xb8\xa5\xe0\xb9\x88\xe0\xb8\x99\xe0\xb9\x80\xe0\xb8\x81\xe0\xb8\xa1";
  // Each string adds one word to the one before, so these are the first lines that end between
  // words. Which of them comes out depends on glyph widths, so all three are accepted.
  const std::string w1 = "\xe0\xb9\x81\xe0\xb8\x95\xe0\xb8\xb0";
  const std::string w2 = w1 + "\xe0\xb9\x80\xe0\xb8\x9e\xe0\xb8\xb7\xe0\xb9\x88\xe0\xb8\xad";
  const std::string w3 = w2 + "\xe0\xb9\x80\xe0\xb8\xa5\xe0\xb9\x88\xe0\xb8\x99";
  // Japanese: "game over" then a full stop; neither the long-vowel mark nor the stop starts a line.
  const char* ja = "\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0\xe3\x82\xaa\xe3\x83\xbc\xe3\x83\x90\xe3\x83\xbc\xe3\x80\x82";
  const Case cases[] = {
      {"th", thai, {w1, w2, w3}},
      {"en", "Cut every block", {"Cut", "Cut every"}},
  };
  for (const Case& c : cases) {
    TextStyle st;
    st.font = fonts::global(c.lang);
    st.px = 40;
    int full_w = 0, h = 0;
    ASSERT_TRUE(ui_detail::measure_text(st, c.utf8, full_w, h));
    for (int frac : {90, 70, 50}) {
      // A share of the text's own unwrapped width forces a break whatever the font measures.
      st.wrap_px = full_w * frac / 100;
      auto lines = ui_detail::break_lines(st, c.utf8);
      ASSERT_GE(lines.size(), 2u) << c.lang << " at " << frac << "%";
      EXPECT_NE(std::find(c.may_end_first_line.begin(), c.may_end_first_line.end(), lines[0]),
                c.may_end_first_line.end())
          << c.lang << " at " << frac << "%: first line \"" << lines[0] << "\" ends inside a word";
      std::string joined;
      for (auto& l : lines) joined += l;
      // A break may drop the space it falls on, so both sides lose their spaces before they are
      // compared.
      std::string expect = c.utf8;
      expect.erase(std::remove(expect.begin(), expect.end(), ' '), expect.end());
      joined.erase(std::remove(joined.begin(), joined.end(), ' '), joined.end());
      EXPECT_EQ(joined, expect) << "nothing lost or doubled";
    }
  }
  TextStyle st;
  st.font = fonts::global("ja");
  st.px = 40;
  // Full-width characters are 40 wide at this size, so the eight of them need 320 and wrap even at
  // 300, while 140 still holds three.
  for (int wrap = 140; wrap <= 300; wrap += 20) {  // three characters a line or more
    st.wrap_px = wrap;
    for (const std::string& l : ui_detail::break_lines(st, ja)) {
      // rfind from position 0 can match only at the start of the line, which makes it a
      // starts-with test.
      EXPECT_NE(l.rfind("\xe3\x83\xbc", 0), 0u) << "a line starts with the long-vowel mark at " << wrap;
      EXPECT_NE(l.rfind("\xe3\x80\x82", 0), 0u) << "a line starts with the full stop at " << wrap;
    }
  }
}

TEST(TextEngine, BestFitTakesTheLargestSizeThatFits) {
  REQUIRE_FONTS();
  TextStyle st;
  st.font = fonts::global("de");
  st.px = 48;
  st.wrap_px = 300;
  const char* long_text = "Tippen zum Spielen und alle Bl\xc3\xb6" "cke abschneiden";
  struct Case {
    int box_w, box_h, min_px;
    bool fits;
  };
  // The last box is too low even at its minimum of 24. best_fit then still gives a layout with ok
  // set, at 24 pixels and larger than the box.
  const Case cases[] = {{300, 400, 12, true}, {300, 120, 12, true}, {300, 60, 12, true}, {300, 30, 24, false}};
  for (const Case& c : cases) {
    st.wrap_px = c.box_w;
    TextLayout l = ui_detail::best_fit(st, long_text, c.box_w, c.box_h, c.min_px);
    ASSERT_TRUE(l.ok);
    const bool fits = l.width <= c.box_w && l.height <= c.box_h;
    EXPECT_EQ(fits, c.fits) << c.box_w << "x" << c.box_h;
    if (!c.fits) {
      EXPECT_EQ(l.px, c.min_px) << "never below the minimum";
      continue;
    }
    // A size below the wanted 48 has to be the largest possible: the same text one pixel bigger
    // must leave the box in width or in height. Otherwise the text fitted as it was, and best_fit
    // must not have enlarged it.
    if (l.px < st.px) {
      TextStyle bigger = st;
      bigger.px = l.px + 1;
      TextLayout b = ui_detail::layout_text(bigger, long_text);
      EXPECT_FALSE(b.width <= c.box_w && b.height <= c.box_h) << "one pixel larger would fit too at " << c.box_h;
    } else {
      EXPECT_EQ(l.px, 48) << "text that fits keeps its size";
    }
  }
}

TEST(TextEngine, LineSpacingScalesTheLineHeight) {
  REQUIRE_FONTS();
  TextStyle st;
  st.font = fonts::global("ru");
  st.px = 40;
  int one = 0, two = 0, spaced = 0, w = 0;
  ui_detail::measure_text(st, "A", w, one);
  ui_detail::measure_text(st, "A\nB", w, two);
  st.line_spacing = 0.64f;
  ui_detail::measure_text(st, "A\nB", w, spaced);
  // Taking off the one-line height leaves the step from line to line, 2.1 * 40 = 84. The spacing
  // scales that rounded step and the result is rounded again: 84 * 0.64 = 53.76, so 54.
  EXPECT_EQ(two - one, static_cast<int>(std::lround(2.1f * 40))) << "the global font's tall line";
  EXPECT_EQ(spaced - one, static_cast<int>(std::lround(std::lround(2.1f * 40) * 0.64f)));
  EXPECT_GT(spaced - one, 40) << "lines at the global spacing still clear each other";
}

TEST(TextEngine, LinesAtTheGlobalSpacingKeepTheirInkApart) {
  REQUIRE_FONTS();
  // Tall marks above and below: Thai tone marks over vowels, Vietnamese stacked accents.
  const Sample two_lines[] = {
      {"th", "\xe0\xb8\x9b\xe0\xb8\xb9\xe0\xb9\x88\xe0\xb8\x8a\xe0\xb8\xb4\xe0\xb9\x89\xe0\xb8\x99\xe0\xb8\x95\xe0\xb8\xb8\xe0\xb9\x8a\n"
             "\xe0\xb8\x8f\xe0\xb8\xb9\xe0\xb9\x89\xe0\xb8\x8e\xe0\xb8\xb8\xe0\xb9\x8b\xe0\xb8\x9b\xe0\xb8\xb5\xe0\xb9\x88"},
      {"vi", "\xe1\xbb\xa6ng h\xe1\xbb\x99 g\xe1\xbb\xa3\n\xe1\xbb\xb8 Qu\xe1\xbb\xb3nh \xc4\x90\xe1\xbb\x97"},
      {"ja", "\xe3\x82\xb2\xe3\x83\xbc\xe3\x83\xa0 Qg\n\xe6\x9c\x80\xe9\xab\x98\xe8\xa8\x98\xe9\x8c\xb2"},
  };
  for (const Sample& s : two_lines) {
    TextStyle st;
    st.font = fonts::global(s.lang);
    st.px = 56;
    st.line_spacing = 0.64f;
    TextLayout l = ui_detail::layout_text(st, s.utf8);
    ASSERT_EQ(l.lines.size(), 2u);
    // A glyph's cluster is its byte offset in the text, so comparing it with the newline's offset
    // tells the glyph's line.
    const uint32_t second = static_cast<uint32_t>(std::string_view(s.utf8).find('\n'));
    float lowest_first = -1e9f, highest_second = 1e9f;  // ink rows, y down
    ui_detail::GlyphBitmap bm;
    for (const auto& g : l.glyphs) {
      ASSERT_TRUE(ui_detail::rasterize_glyph(g.face, g.glyph, l.px, bm));
      // A space has an empty bitmap; counting it would put an ink row where nothing is drawn.
      if (bm.height == 0) continue;
      // g.y is the baseline and bm.top how far the bitmap rises above it. With y down, a baseline
      // at 60 and a top of 42 put the first row at 18.
      const float top = g.y - bm.top, bottom = top + bm.height;
      if (g.cluster < second) lowest_first = std::max(lowest_first, bottom);
      else highest_second = std::min(highest_second, top);
    }
    EXPECT_LE(lowest_first, highest_second) << s.lang << ": the lines' ink overlaps";
  }
}

// --- the painter's shared atlas ----------------------------------------------------------------

class AtlasTest : public PaintTest {
 protected:
  /// Draw calls the renderer makes for the list's screen quads alone.
  int ui_draw_calls(const RenderList& from) {
    // Only the quads go into a fresh list, so nothing else in from adds to the count. The
    // statistics are read once the frame has ended.
    RenderList ui;
    ui.screen_quads = from.screen_quads;
    renderer->begin_frame(720, 1280);
    renderer->submit(ui);
    renderer->end_frame();
    return renderer->stats().draw_calls;
  }
  text* label(const char* name, vec2 pos, vec2 size, const Font& f, std::string_view s) {
    Object* o = rect(root, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, size);
    auto* t = o->add_component<text>();
    t->font = f;
    t->set_text(s);
    return t;
  }
};

TEST_F(AtlasTest, PanelsIconsAndLabelsDrawInOneCall) {
  REQUIRE_FONTS();
  // Each row mixes a rounded rectangle, an icon, a shadowed label in its own language and a
  // circle. A second texture among them would split the batch, so the test checks the quads'
  // texture as well as the number of calls.
  for (int i = 0; i < 8; ++i) {
    Object* b = rect(root, "button", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -400.0f + i * 100}, {500, 80});
    b->add_component<image>()->sprite = Sprite::rounded_rect(24);
    Object* ic = rect(b, "icon", {0, 0.5f}, {0, 0.5f}, {20, 0}, {48, 48});
    ic->add_component<image>()->sprite = Sprite::icon_glyph(icon::star);
    Object* l = rect(b, "label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 80});
    auto* t = l->add_component<text>();
    t->font = fonts::global(kSamples[i].lang);
    t->set_text(kSamples[i].utf8);
    t->shadow = true;
    Object* dot = rect(b, "dot", {1, 1}, {0.5f, 0.5f}, {0, 0}, {20, 20});
    dot->add_component<image>()->sprite = Sprite::circle_shape();
  }
  RenderList list = paint();
  ASSERT_GT(list.screen_quads.size(), 100u);
  for (auto& q : list.screen_quads) EXPECT_EQ(q.texture, painter->atlas_texture());
  EXPECT_EQ(ui_draw_calls(list), 1);
}

TEST_F(AtlasTest, SurvivesALanguageChangeAndStaysWithinItsMemory) {
  REQUIRE_FONTS();
  auto show = [&](const Sample& s) {
    // The reset empties the world, so the fixture's root has to be replaced before label() hangs
    // anything on it. The painter is left alone, which lets its atlas carry over from one scene to
    // the next. The font sizes are 28, 42, 56 and 70.
    World::get().reset();
    root = create_object("canvas");
    root->add_component<rect_transform>();
    root->add_component<canvas>();
    for (int i = 0; i < 4; ++i)
      label("label", {0, -300.0f + i * 150}, {680, 120}, fonts::global(s.lang), s.utf8)->font_size = 28.0f + 14 * i;
    return paint();
  };
  const TextureId atlas = painter->atlas_texture();
  RenderList first = show(kSamples[5]);  // Japanese
  const size_t glyphs = painter->cached_glyph_count();
  ASSERT_GT(glyphs, 20u);
  for (const Sample& s : kSamples) {
    RenderList l = show(s);
    size_t drawn = 0;
    for (auto& q : l.screen_quads) drawn += q.texture == atlas;
    EXPECT_EQ(drawn, l.screen_quads.size()) << s.lang << ": every glyph drawn from the same atlas";
    EXPECT_GT(drawn, 20u) << s.lang;
  }
  EXPECT_EQ(painter->atlas_texture(), atlas) << "the atlas outlives the scenes";
  EXPECT_LE(UiPainter::atlas_bytes(), 2'000'000u);
  // Back to Japanese: what was packed still draws, quad for quad, from the same place.
  RenderList again = show(kSamples[5]);
  ASSERT_EQ(again.screen_quads.size(), first.screen_quads.size());
  // A repack may move glyphs within the atlas, so coordinates are compared only if none has
  // happened; the number of quads has to match either way.
  if (painter->atlas_repacks() == 0) {
    for (size_t i = 0; i < first.screen_quads.size(); ++i) EXPECT_EQ(again.screen_quads[i].u0, first.screen_quads[i].u0);
  }
  // Writing one pixel, four bytes, at the corner shows that the texture behind the id still takes
  // updates.
  EXPECT_TRUE(renderer->update_texture_region(atlas, 0, 0, 1, 1, std::vector<uint8_t>(4, 0).data())) << "still alive";
}

TEST_F(AtlasTest, WhenFullItRepacksWhatTheFrameShows) {
  REQUIRE_FONTS();
  // Hundreds of large Han characters, a screenful at a time, overflow the atlas.
  text* t = label("big", {0, 0}, {700, 1200}, fonts::global("zh-Hans"), "");
  t->font_size = 80;
  // 12 pages of 24 make 288 different characters, U+4E00 to U+4F1F, with none repeated, so each
  // page brings only new glyphs.
  for (int page = 0; page < 12; ++page) {
    std::string s;
    for (int i = 0; i < 24; ++i) {
      char32_t c = 0x4e00 + page * 24 + i;
      // UTF-8 by hand: code points from U+0800 to U+FFFF take three bytes, and these all lie in
      // that range. U+4E00 becomes 0xe4 0xb8 0x80.
      s += static_cast<char>(0xe0 | (c >> 12));
      s += static_cast<char>(0x80 | ((c >> 6) & 0x3f));
      s += static_cast<char>(0x80 | (c & 0x3f));
    }
    t->set_text(s);
    RenderList l = paint();
    // If the atlas fills up part way through a page, the glyphs placed earlier in the same frame
    // must still be drawn, so the count may not drop below 24.
    EXPECT_EQ(l.screen_quads.size(), 24u) << "page " << page << " draws its glyphs";
  }
  EXPECT_GT(painter->atlas_repacks(), 0) << "the atlas filled up and was packed anew";
  t->set_text("\xe6\x9c\x80\xe9\xab\x98");
  t->font_size = 32;
  EXPECT_EQ(paint().screen_quads.size(), 2u) << "after a repack new text still draws";
}

}  // namespace
}  // namespace unveil::testing
