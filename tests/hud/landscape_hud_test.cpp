// The in-game top rows on every screen shape: the stage badges stay at the two ends of the
// sub-stage bar, and the health chip under the first, in portrait and in landscape alike.
#include "engine/core/install.h"
#include "engine/headless/headless_device.h"
#include "hud/stageBar.h"
#include "ui/ui_fixture.h"

namespace unveil::testing {
namespace {

class LandscapeHudTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    install_device(&dev);
  }
  void TearDown() override {
    ScreensTest::TearDown();
    install_device(nullptr);
  }
  static Rect on_screen(Object* o) { return o->get_component<rect_transform>()->screen_rect(); }
  HeadlessDevice dev;
};

TEST_F(LandscapeHudTest, TheStageNumbersStayAtTheEndsOfTheBarOnEveryScreenShape) {
  struct Screen { int w, h; };
  for (const Screen s : {Screen{720, 1280}, Screen{1080, 2340}, Screen{1280, 720}, Screen{2340, 1080}}) {
    SCOPED_TRACE(::testing::Message() << s.w << "x" << s.h);
    dev.set_screen(s.w, s.h);
    load();
    g().setToGame();
    run_frames(2);
    // Pixels per reference unit: the canvas expands along the longer side.
    const float k = std::min(static_cast<float>(s.w) / 720, static_cast<float>(s.h) / 1280);
    const Rect now = on_screen(control("game", "now")), goal = on_screen(control("game", "goal"));
    stageBar* sb = stageBar::instance;
    ASSERT_NE(sb, nullptr);
    const auto& fills = sb->box3->active_self() ? sb->ar_box3_bar : sb->ar_box2_bar;
    const Rect first = on_screen(fills.front()->object()->parent());
    const Rect last = on_screen(fills.back()->object()->parent());
    EXPECT_NEAR(first.x - now.x_max(), 20 * k, 2 * k) << "the first badge beside the bar's start";
    EXPECT_NEAR(goal.x - last.x_max(), 20 * k, 2 * k) << "the second badge beside its end";
    const Rect hp = on_screen(control("game", "hp"));
    EXPECT_NEAR(hp.x, now.x, 1 * k) << "the health chip under the first badge";
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace unveil::testing
