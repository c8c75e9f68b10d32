// Every language's text drawn for real, offscreen: one button-like label a language, in its
// font chain, at a size that must shrink to fit. The picture goes to $UNVEIL_UI_SHOTS (or the
// temp dir) as text-scripts.png; each label must be inked inside its box and nowhere outside it.
#include <cstdlib>
#include <memory>

#include "engine/render/gl_context.h"
#include "engine/render/gl_renderer.h"
#include "engine/ui/ui_painter.h"
#include "uikit/uikit_fixture.h"

namespace unveil::testing {
namespace {

// The language code selects the font chain through fonts::global and names the row in failure
// messages.
struct Sample {
  const char* lang;
  const char* utf8;
};
// A row's index sets both where its button is built and which band of pixels is read back. A
// literal is split where a letter that is also a hex digit follows an escape, since the compiler
// would otherwise take it into the escape.
const Sample kSamples[] = {
    {"ko", "\xeb\x8b\xa4\xec\x8b\x9c \xed\x95\x98\xea\xb8\xb0 \xc2\xb7 \xec\xb5\x9c\xea\xb3\xa0 \xea\xb8\xb0\xeb\xa1\x9d 120"},
    {"en", "Play again \xc2\xb7 Best 120"},
    {"es", "Jugar otra vez \xc2\xb7 R\xc3\xa9" "cord 120"},
    {"fr", "Rejouer \xc2\xb7 Meilleur score 120"},
    {"de", "Nochmal spielen \xc2\xb7 Bestwert 120"},
    {"ja", "\xe3\x82\x82\xe3\x81\x86\xe4\xb8\x80\xe5\xba\xa6 \xc2\xb7 \xe6\x9c\x80\xe9\xab\x98\xe8\xa8\x98\xe9\x8c\xb2 120 \xe9\xaa\xa8"},
    {"zh-Hans", "\xe5\x86\x8d\xe7\x8e\xa9\xe4\xb8\x80\xe6\xac\xa1 \xc2\xb7 \xe6\x9c\x80\xe9\xab\x98\xe7\xba\xaa\xe5\xbd\x95 120 \xe9\xaa\xa8"},
    {"zh-Hant", "\xe5\x86\x8d\xe7\x8e\xa9\xe4\xb8\x80\xe6\xac\xa1 \xc2\xb7 \xe6\x9c\x80\xe9\xab\x98\xe7\xb4\x80\xe9\x8c\x84 120 \xe9\xaa\xa8"},
    {"ru", "\xd0\xa1\xd1\x8b\xd0\xb3\xd1\x80\xd0\xb0\xd1\x82\xd1\x8c \xd0\xb5\xd1\x89\xd1\x91 \xc2\xb7 \xd0\xa0\xd0\xb5\xd0\xba\xd0\xbe\xd1\x80\xd0\xb4 120"},
    {"id", "Main lagi \xc2\xb7 Skor terbaik 120"},
    {"pt", "Jogar de novo \xc2\xb7 Recorde 120"},
    {"th", "\xe0\xb9\x80\xe0\xb8\xa5\xe0\xb9\x88\xe0\xb8\x99\xe0\xb8\xad\xe0\xb8\xb5\xe0\xb8\x81\xe0\xb8\x84\xe0\xb8\xa3\xe0\xb8\xb1\xe0\xb9\x89\xe0\xb8\x87 \xc2\xb7 \xe0\xb8\x84\xe0\xb8\xb0\xe0\xb9\x81\xe0\xb8\x99\xe0\xb8\x99\xe0\xb8\xaa\xe0\xb8\xb9\xe0\xb8\x87\xe0\xb8\xaa\xe0\xb8\xb8\xe0\xb8\x94 120"},
    {"vi", "Ch\xc6\xa1i l\xe1\xba\xa1i \xc2\xb7 \xc4\x90i\xe1\xbb\x83m cao nh\xe1\xba\xa5t 120"},
};

// Adds a hidden GL context and a real renderer to the canvas fixture. A skip in SetUp keeps the
// test body from running, but TearDown still runs, possibly with both pointers null.
class TextScriptsRenderTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    GlContextOptions o;
    o.width = 720;
    o.height = 1280;
    o.hidden = true;
    std::string why;
    context_ = GlContext::create(o, &why);
    // The renderer stays null if either step fails, so one check covers both, and the reason comes
    // from the step that failed.
    if (context_) renderer_ = make_gl_renderer(*context_, {}, &why);
    if (!renderer_) GTEST_SKIP() << "no GL context: " << why;
    // Three languages stand in for the table; the fonts of the others are not checked here.
    for (const char* lang : {"en", "ja", "th"})
      if (!fonts::available(fonts::global(lang))) GTEST_SKIP() << "Noto fonts missing";
  }
  void TearDown() override {
    // The renderer goes first because its GL objects belong to the context.
    renderer_.reset();
    context_.reset();
    UiTest::TearDown();
  }
  std::unique_ptr<GlContext> context_;
  std::unique_ptr<Renderer> renderer_;
};

TEST_F(TextScriptsRenderTest, EveryLanguageInksItsBoxAndOnlyItsBox) {
  Object* bg = rect(root, "bg", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {720, 1280});
  bg->add_component<image>()->color = color::hex(0x2b2d42);
  // Thirteen rows fit: the last button ends at 24 + 94 * 12 + 80 = 1232 of 1280. A fourteenth
  // would end at 1326, off the screen.
  constexpr float kRow = 94, kW = 600, kH = 70;
  for (size_t i = 0; i < std::size(kSamples); ++i) {
    // Anchor and pivot are both at the top centre and y grows upwards, so row 2 has its top edge
    // 24 + 188 = 212 px below the screen's top. The pixel scan below repeats this sum and must
    // change with it.
    Object* b = rect(root, "button", {0.5f, 1}, {0.5f, 1}, {0, -24 - kRow * i}, {kW + 40, kH + 10});
    b->add_component<image>()->sprite = Sprite::rounded_rect(36);
    b->get_component<image>()->color = color::hex(0xffd166);
    Object* l = rect(b, "label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {kW, kH});
    auto* t = l->add_component<text>();
    t->font = fonts::global(kSamples[i].lang);
    t->font_size = 44;
    // Text too wide for 600 units at size 44 may shrink, but not below 20.
    t->shrink_to_fit = true;
    t->min_font_size = 20;
    t->color = color::hex(0x1d1e2c);
    t->set_text(kSamples[i].utf8);
  }
  // The painter borrows the renderer. As a local it is destroyed before TearDown releases that
  // renderer.
  UiPainter painter(*renderer_);
  RenderList list;
  painter.paint(list, 720, 1280);
  renderer_->begin_frame(720, 1280);
  renderer_->submit(list);
  renderer_->end_frame();
  Image img;
  ASSERT_TRUE(renderer_->read_pixels(img));
  const char* dir = std::getenv("UNVEIL_UI_SHOTS");
  // An unset and an empty variable both fall back to the temp directory.
  std::string d = dir && *dir ? std::string(dir) : ::testing::TempDir();
  if (!d.empty() && d.back() != '/') d += '/';
  EXPECT_TRUE(write_png(img, d + "text-scripts.png"));

  // Sums the channels, each from 0 to 1: the label's colour gives about 0.40 and the button's face
  // about 2.22, so 1.2 parts them clearly.
  auto dark = [](color c) { return c.r + c.g + c.b < 1.2f; };
  for (size_t i = 0; i < std::size(kSamples); ++i) {
    // The button's face, rows from the top of the picture.
    const int top = static_cast<int>(24 + kRow * i), bottom = static_cast<int>(top + kH + 10);
    // The extremes start reversed, so the first inked pixel replaces both.
    int inked = 0, left = 720, right = 0;
    for (int y = top + 2; y < bottom - 2; ++y)
      for (int x = 60; x < 660; ++x)
        if (dark(img.pixel(x, y))) {
          ++inked;
          left = std::min(left, x);
          right = std::max(right, x);
        }
    EXPECT_GT(inked, 400) << kSamples[i].lang << ": the label shows";
    EXPECT_GT(left, 360 - kW / 2 - 1) << kSamples[i].lang << ": nothing past the box's left";
    EXPECT_LT(right, 360 + kW / 2 + 1) << kSamples[i].lang << ": nothing past the box's right";
  }
}

}  // namespace
}  // namespace unveil::testing
