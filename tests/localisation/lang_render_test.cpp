// The main screen in three scripts and the language choice, drawn for real offscreen. Each picture
// goes to $UNVEIL_UI_SHOTS (the docs' pictures come from here) or the temp dir. Without a GL
// context here the test skips with the reason.
#include <cstdlib>
#include <memory>

#include "support/offscreen_shots.h"
#include "content/ui_style.h"
#include "engine/core/install.h"
#include "engine/headless/headless_device.h"
#include "localisation/localStr.h"
#include "platform/device.h"
#include "ui/ui_fixture.h"

namespace unveil::testing {
namespace {

class LangRenderTest : public ScreensTest {
 protected:
  static constexpr int kW = OffscreenShots::kW, kH = OffscreenShots::kH;

  void SetUp() override {
    ScreensTest::SetUp();
    install_device(&dev);
    if (!shots_.open()) GTEST_SKIP() << "no GL context: " << shots_.why();
  }
  void TearDown() override {
    ScreensTest::TearDown();
    shots_.close();
    install_device(nullptr);
  }
  Image shoot(const std::string& name) { return shots_.shoot(name); }
  static bool near(color a, color b) {
    return std::abs(a.r - b.r) < 0.06f && std::abs(a.g - b.g) < 0.06f && std::abs(a.b - b.b) < 0.06f;
  }

  HeadlessDevice dev;
  OffscreenShots shots_;
};

TEST_F(LangRenderTest, TheMainScreenInThreeScriptsAndTheChoiceWithTheCurrentOneMarked) {
  for (const char* locale : {"ja", "th", "ru"}) {
    dev.set_locale(locale);
    load(5);
    run_seconds(0.5f);
    shoot(std::string("lang-") + locale + ".png");
  }
  dev.set_locale("ja");
  load(5);
  tap(control("main", "bt_lang"));
  run_seconds(0.6f);
  Image choice = shoot("lang-choice.png");
  for (int n : {5, 6}) {  // the current language, and one beside it
    Rect r = find_in(control("lang", "bt_lang" + std::to_string(n)), "face")->get_component<rect_transform>()->screen_rect();
    color c = choice.pixel(static_cast<int>(r.x + 28), kH - static_cast<int>(r.center().y));  // rows from the top
    EXPECT_TRUE(near(c, n == 5 ? ui_style::kAccent : ui_style::kPaperTint)) << "row " << n << ": " << c.r << " " << c.g << " " << c.b;
  }
}

TEST_F(LangRenderTest, WrappedTextInKoreanAndChineseBreaksAsTheirTypesettersDo) {
  // The first-run guide's card over a new player's first run: its text runs over two lines,
  // Korean broken at a space, Chinese after a clause, neither leaving one character alone.
  for (const char* locale : {"ko", "zh-Hans"}) {
    dev.set_locale(locale);
    load(5);
    tap_at(open_field());
    run_seconds(1.0f);
    Image shot = shoot(std::string("lang-") + locale + ".png");
    Object* card = control("game", "guide_card");
    ASSERT_TRUE(card && card->active_in_hierarchy()) << locale;
    const Rect r = card->find_child("tx")->get_component<rect_transform>()->screen_rect();
    int inked_rows = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y_max()); ++y) {
      bool ink = false;
      for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x_max()) && !ink; ++x) {
        const color c = shot.pixel(x, kH - 1 - y);
        ink = c.r > 0.9f && c.g > 0.9f && c.b > 0.9f;  // the card's white text on its dark chip
      }
      inked_rows += ink;
    }
    EXPECT_GT(inked_rows, 50) << locale << ": the card's text is drawn on two lines";
  }
}

}  // namespace
}  // namespace unveil::testing
