// Text shaping for every script the game's languages use, and the quads the painter draws.
#include <memory>

#include "engine/ui/text_shaper.h"
#include "engine/ui/ui_painter.h"
#include "uikit/uikit_fixture.h"

namespace unveil::testing {
namespace {

// Feeds one short string per script straight to render_text at 40 px, with no scene or painter,
// and checks the picture's size and then its ink, since a blank picture could still have the right
// size.
TEST(TextShaping, EveryScriptRendersToAPicture) {
  struct Case { const char* what; Font font; const char* utf8; };
  // The non-Latin text is written as UTF-8 byte escapes, so it does not depend on how the compiler
  // reads the source. The Cyrillic row takes the sans font and changes just the script tag used
  // for shaping.
  const Case cases[] = {
      {"Latin", fonts::sans(), "Best score"},
      {"Vietnamese", fonts::sans(), "\xc4\x90i\xe1\xbb\x83m cao nh\xe1\xba\xa5t"},
      {"Cyrillic", [] { Font f = fonts::sans(); f.script = "Cyrl"; return f; }(),
       "\xd0\xa0\xd0\xb5\xd0\xba\xd0\xbe\xd1\x80\xd0\xb4"},
      {"Thai", fonts::thai(), "\xe0\xb8\xa3\xe0\xb8\xb0\xe0\xb8\x94\xe0\xb8\xb1\xe0\xb8\x9a"},
      {"Korean", fonts::cjk(1), "\xec\xb5\x9c\xea\xb3\xa0 \xec\xa0\x90\xec\x88\x98"},
      {"Japanese", fonts::cjk(0), "\xe3\x83\x99\xe3\x82\xb9\xe3\x83\x88\xe3\x82\xb9\xe3\x82\xb3\xe3\x82\xa2"},
      {"Chinese", fonts::cjk(2), "\xe6\x9c\x80\xe9\xab\x98\xe5\x88\x86"},
      {"icons", fonts::icons(), icon::pause},
  };
  for (const auto& c : cases) {
    // GTEST_SKIP returns from the test body, so the first missing font also leaves out the rows
    // after it.
    if (!fonts::available(c.font)) {
      GTEST_SKIP() << c.what << ": font file " << c.font.file << " is missing";
    }
    ui_detail::TextStyle st;
    st.font = c.font;
    st.px = 40;
    Image pic;
    ASSERT_TRUE(ui_detail::render_text(st, c.utf8, pic)) << c.what;
    EXPECT_GT(pic.width, 20) << c.what;
    EXPECT_GT(pic.height, 20) << c.what;
    int inked = 0;
    // Four bytes make a pixel and alpha is the fourth, hence the start at 3 and the step of 4.
    // Alpha above 128 counts a pixel as ink, which leaves out faint smoothed edges.
    for (size_t i = 3; i < pic.rgba.size(); i += 4) inked += pic.rgba[i] > 128;
    EXPECT_GT(inked, 40) << c.what << ": glyphs were drawn";
  }
}

TEST(TextShaping, ThaiMarksShapeOntoTheirBase) {
  // HarfBuzz places a Thai vowel mark over its consonant: the pair is no wider than the consonant
  // would be with the mark set beside it.
  Font f = fonts::thai();
  if (!fonts::available(f)) GTEST_SKIP() << "font file " << f.file << " is missing";
  ui_detail::TextStyle st;
  st.font = f;
  st.px = 48;
  int base_w = 0, pair_w = 0, h = 0;
  ASSERT_TRUE(ui_detail::measure_text(st, "\xe0\xb8\x81", base_w, h));              // KO KAI
  ASSERT_TRUE(ui_detail::measure_text(st, "\xe0\xb8\x81\xe0\xb8\xb4", pair_w, h));  // + SARA I
  // Two pixels of slack absorb small differences in measured width; a mark that took a place of
  // its own at 48 px would add far more.
  EXPECT_LE(pair_w, base_w + 2);
}

TEST(TextShaping, LinesBreakAtTheWidthAndAtLineFeeds) {
  ui_detail::TextStyle st;
  st.font = fonts::sans();
  if (!fonts::available(st.font)) GTEST_SKIP() << "font file " << st.font.file << " is missing";
  st.px = 32;
  // No width has been set yet, so the line feed accounts for the second line.
  EXPECT_EQ(ui_detail::break_lines(st, "one\ntwo").size(), 2u);
  st.wrap_px = 200;
  auto lines = ui_detail::break_lines(st, "cut every block of the tower to reveal the statue");
  ASSERT_GT(lines.size(), 2u);
  for (auto& l : lines) {
    int w = 0, h = 0;
    // The line is measured on a copy with wrapping off. With the limit still on, an overlong line
    // could be broken again and its true width hidden.
    ui_detail::TextStyle one = st;
    one.wrap_px = 0;
    ui_detail::measure_text(one, l, w, h);
    EXPECT_LE(w, 200) << l;
    // The space where a line was cut must not open the next one, or left-aligned text would look
    // indented.
    EXPECT_NE(l.front(), ' ');
  }
  Font cjk = fonts::cjk(2);
  // A plain condition rather than a skip: the checks above have already run, and a skip would
  // report the whole test as skipped.
  if (fonts::available(cjk)) {
    st.font = cjk;
    // Nine characters without a space, each about as wide as the 32 px font size, need some 288
    // px. The 200 px limit set above still holds, so they fit on one line only if breaks needed
    // spaces.
    EXPECT_GT(ui_detail::break_lines(st, "\xe6\x9c\x80\xe9\xab\x98\xe5\x88\x86\xe6\x9c\x80\xe9\xab\x98\xe5\x88\x86"
                                         "\xe6\x9c\x80\xe9\xab\x98\xe5\x88\x86").size(), 1u)
        << "Chinese breaks between characters";
  }
}

TEST_F(PaintTest, ShapesShareOneTextureAndDrawInTreeOrder) {
  Object* panel = rect(root, "panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
  auto* bg = panel->add_component<image>();
  bg->sprite = Sprite::rounded_rect(32);
  bg->color = color::hex(0x223344);
  Object* dot = rect(panel, "dot", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 50});
  auto* d = dot->add_component<image>();
  d->sprite = Sprite::circle_shape();
  d->color = color::hex(0xff0000);
  RenderList list = paint();
  ASSERT_EQ(list.screen_quads.size(), 10u) << "nine quads for the rounded panel, one for the dot";
  for (auto& q : list.screen_quads) EXPECT_EQ(q.texture, list.screen_quads[0].texture);
  EXPECT_EQ(list.screen_quads.back().tint, color::hex(0xff0000)) << "the child is drawn after its parent";
  // Both ways of tiling wrongly show in the sum: a gap makes it less than 120000 and an overlap
  // makes it more. Index 9 is the dot and stays out.
  float area = 0;
  for (size_t i = 0; i < 9; ++i) area += list.screen_quads[i].w * list.screen_quads[i].h;
  EXPECT_NEAR(area, 400 * 300, 1) << "the nine pieces tile the panel";

  // Turning off the parent must hide the child too, so even the dot's quad goes.
  panel->set_active(false);
  EXPECT_TRUE(paint().screen_quads.empty());
}

TEST_F(PaintTest, FillAndMaskCutTheQuads) {
  // The anchor is the screen's centre, x 360, and the pivot is the bar's left edge, so the bar
  // runs from 360 - 200 = 160 to 560. A quarter fill keeps the left 100 of its 400.
  Object* bar = rect(root, "bar", {0.5f, 0.5f}, {0, 0.5f}, {-200, 0}, {400, 40});
  auto* img = bar->add_component<image>();
  img->fill = image::fill_method::horizontal;
  img->fill_amount = 0.25f;
  RenderList list = paint();
  ASSERT_EQ(list.screen_quads.size(), 1u);
  EXPECT_FLOAT_EQ(list.screen_quads[0].x, 160);
  EXPECT_FLOAT_EQ(list.screen_quads[0].w, 100);
  // An empty fill yields no quad at all, not one of zero width.
  img->fill_amount = 0;
  EXPECT_TRUE(paint().screen_quads.empty());

  bar->add_component<rect_mask>();
  // fill_amount is still 0 here. Left on horizontal, the bar would lose its own quad and the count
  // of two below would fail.
  img->fill = image::fill_method::none;
  // Placed 300 from the bar's left edge, this runs from 460 to 660. The mask ends with the bar at
  // 560, so 100 of the 200 remain.
  Object* inner = rect(bar, "inner", {0, 0.5f}, {0, 0.5f}, {300, 0}, {200, 40});
  inner->add_component<image>();
  list = paint();
  ASSERT_EQ(list.screen_quads.size(), 2u);
  EXPECT_FLOAT_EQ(list.screen_quads[1].x, 460);
  EXPECT_FLOAT_EQ(list.screen_quads[1].w, 100) << "cut at the mask's right edge";
  // An image without a sprite has no width in the texture, so cutting it changes the quad's size
  // and leaves its texture coordinates alone.
  EXPECT_NEAR(list.screen_quads[1].u1 - list.screen_quads[1].u0, 0, 1e-6f);
}

TEST_F(PaintTest, TextIsGlyphQuadsOfTheSharedAtlasAndColourIsATint) {
  if (!fonts::available(fonts::sans())) GTEST_SKIP() << "font file missing";
  Object* o = rect(root, "label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 80});
  auto* t = o->add_component<text>();
  t->set_text("BEST 0");
  t->color = color::hex(0x00ff00);
  RenderList a = paint();
  ASSERT_EQ(a.screen_quads.size(), 5u) << "one quad a glyph, none for the space";
  for (auto& q : a.screen_quads) {
    EXPECT_EQ(q.texture, painter->atlas_texture());
    EXPECT_EQ(q.tint, color::hex(0x00ff00));
    EXPECT_GT(q.w, 0);
  }
  // Quads come in reading order, which is what lets index 4 below stand for the digit.
  for (size_t i = 1; i < a.screen_quads.size(); ++i) EXPECT_GT(a.screen_quads[i].x, a.screen_quads[i - 1].x);
  t->color = color::hex(0xff0000);
  RenderList b = paint();
  ASSERT_EQ(b.screen_quads.size(), 5u);
  EXPECT_EQ(b.screen_quads[4].u0, a.screen_quads[4].u0) << "a colour change draws the same glyphs";
  // Taken before the text changes, so the growth checked below comes from the new digit alone; the
  // other letters are already packed.
  const size_t glyphs = painter->cached_glyph_count();
  t->set_text("BEST 1");
  RenderList c = paint();
  ASSERT_EQ(c.screen_quads.size(), 5u);
  EXPECT_EQ(c.screen_quads[0].u0, a.screen_quads[0].u0) << "glyphs already packed are reused";
  EXPECT_NE(c.screen_quads[4].u0, a.screen_quads[4].u0) << "a new glyph has its own place";
  EXPECT_EQ(painter->cached_glyph_count(), glyphs + 1);
  // Three looks have been painted: green BEST 0, red BEST 0 and red BEST 1. Two cached layouts
  // show that colour is not part of what tells layouts apart.
  EXPECT_EQ(painter->cached_text_count(), 2u);
  painter->text_lifetime_frames = 5;
  // Painting alone ages the layouts. Forty paints are well past the lifetime of 5, and BEST 1
  // survives because it is used in each of them.
  for (int i = 0; i < 40; ++i) paint();
  EXPECT_EQ(painter->cached_text_count(), 1u) << "layouts no longer shown are dropped";

  // The scale follows the width, 1080 / 720 = 1.5, and not the height, which grew by about 1.83.
  // The 2 px tolerance leaves room for glyph sizes to round.
  screen(1080, 2340);
  RenderList big = paint();
  ASSERT_EQ(big.screen_quads.size(), 5u);
  EXPECT_NEAR(big.screen_quads[0].h, c.screen_quads[0].h * 1.5f, 2) << "drawn at the screen's own pixel size";
}

TEST_F(PaintTest, IconsFitTheirRectangle) {
  if (!fonts::available(fonts::icons())) GTEST_SKIP() << "font file " << fonts::icons().file << " missing";
  Object* o = rect(root, "icon", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {64, 64});
  o->add_component<image>()->sprite = Sprite::icon_glyph(icon::home);
  RenderList list = paint();
  ASSERT_EQ(list.screen_quads.size(), 1u);
  const ScreenQuad& q = list.screen_quads[0];
  EXPECT_TRUE(q.texture);
  // The upper limits and the check on the longer side work together: the icon may not spill out of
  // its 64 px box, nor be drawn smaller than the box allows. The hundredths absorb float rounding.
  EXPECT_LE(q.w, 64.01f);
  EXPECT_LE(q.h, 64.01f);
  EXPECT_GT(std::max(q.w, q.h), 63.9f) << "the glyph fills the box along its longer side";
  EXPECT_NEAR(q.x + q.w / 2, 360, 0.5f);
  EXPECT_NEAR(q.y + q.h / 2, 640, 0.5f);
}

}  // namespace
}  // namespace unveil::testing
