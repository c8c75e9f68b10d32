// The HUD on the real layout: its labels, the sub-stage bar and the boost bar.
#include "hud/stageBar.h"
#include "platform/device.h"
#include "hud/tx_per.h"
#include "hud/ui_boostBar.h"
#include "player/pointer.h"
#include "ui/ui_fixture.h"

namespace unveil::testing {
namespace {

// Writes values straight into the game, the pointer, the tower and the bars, runs a frame and
// reads what the labels and fills then show. The frame between writing and reading matters,
// because the HUD picks up its values while frames run. Some controls carry their text themselves
// and are read with shown(); others hold it in a child named "tx" and are reached through find_in.
class HudTest : public ScreensTest {
 protected:
  void start_run() {
    load();
    g().setToGame();
    run_frames(1);
  }
  std::string shown(std::string_view screen, std::string_view name) {
    Object* o = control(screen, name);
    auto* t = o ? o->get_component<text>() : nullptr;
    // A missing control and one without a text both give this marker, so a wrong name fails as a
    // readable mismatch and not as a null access.
    return t ? t->get_text() : "<no label>";
  }
  std::vector<float> widths(const std::vector<Ref<rect_transform>>& bars) {
    std::vector<float> w;
    for (auto& b : bars) w.push_back(b->size_delta.x);
    return w;
  }
};

TEST_F(HudTest, AFreshInstallShowsZerosStageOneAndFullHealth) {
  load();
  EXPECT_EQ(shown("main", "tx_bestScore"), "BEST 0");
  EXPECT_EQ(shown("main", "tx_stage"), "1");
  g().setToGame();
  run_frames(1);
  EXPECT_EQ(shown("game", "tx_score"), "0");
  EXPECT_EQ(find_in(control("game", "now"), "tx")->get_component<text>()->get_text(), "1");
  EXPECT_EQ(find_in(control("game", "goal"), "tx")->get_component<text>()->get_text(), "2");
  EXPECT_EQ(find_in(control("game", "hp"), "tx")->get_component<text>()->get_text(), "hp 1.00");
  EXPECT_EQ(find_in(control("game", "per"), "tx")->get_component<text>()->get_text(), "0 %");
  EXPECT_EQ(shown("main", "tx_version"), "ver." + device().version());
  EXPECT_EQ(device().version(), UNVEIL_VERSION);
}

TEST_F(HudTest, LabelsFollowTheGameEveryFrame) {
  start_run();
  pointer::instance->hp(0.7f);
  g().bestScore(1234);
  run_frames(1);
  EXPECT_EQ(find_in(control("game", "hp"), "tx")->get_component<text>()->get_text(), "hp 0.70");
  EXPECT_EQ(shown("game", "tx_score"), "1234");
  g().bestScore(-3);
  run_frames(1);
  EXPECT_EQ(shown("game", "tx_score"), "0") << "nothing below 0 is shown";
}

TEST(TxPer, RoundsTheShareToTheNearestHalvesToEven) {
  struct Case { int left, total; const char* text; };
  // Each case is blocks left, then the total; the share shown is of those gone. 7 of 8 left is
  // 12.5 and goes down to 12, while 5 of 8 left is 37.5 and goes up to 38, both to the even
  // neighbour. A total of 0 gives 0 % and no division by zero.
  const Case cases[] = {{108, 108, "0 %"}, {54, 108, "50 %"}, {0, 108, "100 %"}, {107, 108, "1 %"},
                        {7, 8, "12 %"},   {5, 8, "38 %"},     {1, 8, "88 %"},    {3, 8, "62 %"},
                        {0, 0, "0 %"}};
  for (const auto& c : cases) EXPECT_EQ(tx_per::text_for(c.left, c.total), c.text) << c.left << " of " << c.total;
}

TEST_F(HudTest, TheStageBarFillsDoneSegmentsAndTheCurrentOneAsBlocksPop) {
  start_run();
  stageBar* sb = stageBar::instance;
  ASSERT_NE(sb, nullptr);
  sb->setup(3);
  g().stageSub = 2;
  // 54 blocks gone has to be half the tower for the widths below, so this relies on a tower of 108
  // blocks.
  tower().leftObjNum = tower().totalObjNum - 54;
  run_frames(1);
  // With stageSub at 2, the first segment is full at 263, the second shows the tower's share and
  // the third is empty.
  EXPECT_EQ(widths(sb->ar_box3_bar), (std::vector<float>{263, 263 * 0.5f, 0}));
  EXPECT_TRUE(sb->box3->active_self());
  EXPECT_FALSE(sb->box2->active_self());

  // The game state stays as it was; only the layout changes, so the same half share now gives 160
  // of a 320 wide segment.
  sb->setup(2);
  run_frames(1);
  EXPECT_TRUE(sb->box2->active_self());
  EXPECT_FALSE(sb->box3->active_self());
  EXPECT_EQ(widths(sb->ar_box2_bar), (std::vector<float>{320, 160}));
  Rect fill = sb->ar_box2_bar[1]->rect();
  Rect track = sb->ar_box2_bar[1]->object()->parent()->get_component<rect_transform>()->rect();
  EXPECT_FLOAT_EQ(fill.x, track.x) << "the fill grows from the track's left end";
}

TEST_F(HudTest, TheBoostBarIsFullAndLitWhenABoostStartsAndDimsAtEmpty) {
  start_run();
  auto* bb = control("game", "boost")->get_component<ui_boostBar>();
  ASSERT_NE(bb, nullptr);
  run_frames(1);
  EXPECT_EQ(bb->img->fill_amount, 0);
  EXPECT_EQ(bb->img->color, bb->color_off);
  pointer::boost_cur(pointer::boost_max);
  ASSERT_TRUE(pointer::boost_on());
  run_frames(1);
  // Not exactly 1, because the boost already drains during the frame that shows it.
  EXPECT_GT(bb->img->fill_amount, 0.98f);
  EXPECT_EQ(bb->img->color, bb->color_on);
  run_seconds(2);
  // 2 seconds at 20 units leave 60 of 100; the tolerance of 0.03 allows for 0.15 seconds of frame
  // timing.
  EXPECT_NEAR(bb->img->fill_amount, 0.6f, 0.03f) << "20 units a second of 100";
  EXPECT_EQ(bb->img->color, bb->color_on);
  // 5.5 seconds in all, past the 100 / 20 = 5 seconds a full boost lasts.
  run_seconds(3.5f);
  EXPECT_FALSE(pointer::boost_on());
  EXPECT_EQ(bb->img->fill_amount, 0);
  EXPECT_EQ(bb->img->color, bb->color_off);
}

}  // namespace
}  // namespace unveil::testing
