// The screens drawn for real, offscreen, over the 3D scene: the main screen, the HUD in play, the
// game-over screen and the cleared screen. Each picture is written as a PNG to $UNVEIL_UI_SHOTS
// (the docs' screenshots come from here) or the temp dir, and checked at a few telling pixels.
// Without a GL context here every test skips with the reason.
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/core/input_state.h"
#include "support/offscreen_shots.h"
#include "app/autoplay.h"
#include "engine/core/world.h"
#include "game/box.h"
#include "game/map.h"
#include "player/lastBlocks.h"
#include "platform/physics.h"
#include "player/pointer.h"
#include "ui/bot_fixture.h"

namespace unveil::testing {
namespace {

class ScreensRenderTest : public BotScreensTest {
 protected:
  static constexpr int kW = OffscreenShots::kW, kH = OffscreenShots::kH;

  void SetUp() override {
    BotScreensTest::SetUp();
    if (!shots_.open()) GTEST_SKIP() << "no GL context: " << shots_.why();
  }
  void TearDown() override {
    BotScreensTest::TearDown();  // the scene goes before the renderer its meshes live in
    shots_.close();
  }

  /// The frame as drawn; written as `name` unless it is empty.
  Image shoot(const std::string& name) { return shots_.shoot(name); }
  static bool near_white(color c) { return c.r > 0.93f && c.g > 0.93f && c.b > 0.93f; }

  OffscreenShots shots_;
};

TEST_F(ScreensRenderTest, MainHudGameOverAndCleared) {
  load(5);
  run_seconds(0.5f);
  Image main = shoot("ui-main.png");
  EXPECT_TRUE(near_white(main.pixel(300, 356))) << "the stage pill's face, clear of the tower";

  tap_at(open_field());
  playing = true;
  run_seconds(1.2f);
  Image first = shoot("first-run.png");  // the guide's first card, over a new player's first run
  run_seconds(6);  // the guide has had its say
  ASSERT_EQ(g().st_game(), game::en_game::game);
  Image hud = shoot("ui-hud.png");
  const color card = first.pixel(60, 1030), bare = hud.pixel(60, 1030);
  EXPECT_LT(card.r + card.g + card.b, bare.r + bare.g + bare.b - 0.3f) << "the guide's card, gone once read";
  color bolt = hud.pixel(80, kH - 98);  // above the glyph, inside the circle
  EXPECT_GT(bolt.r, 0.9f);
  EXPECT_LT(bolt.b, 0.45f) << "the boost bar's gold bolt";

  hold_idle();
  ASSERT_TRUE(run_until([&] { return g().st_play() == game::en_play::over; }, 40));
  run_seconds(2);
  Image over = shoot("ui-over.png");
  EXPECT_TRUE(near_white(over.pixel(80, kH / 2))) << "the game-over panel";
  color dimmed = over.pixel(20, 100);
  EXPECT_LT(dimmed.r + dimmed.g + dimmed.b, 1.6f) << "the dim behind it";

  for (const Touch& t : input::touches()) input::queue_pointer_up(t.finger_id, t.position);
  run_frames(1);
  tap(control("game/over", "bt_home"));
  run_seconds(0.5f);
  tap_at(open_field());
  playing = true;
  ASSERT_TRUE(run_until([&] { return g().st_game() == game::en_game::clear; }, 120));
  stop_playing();
  run_seconds(1);
  Image clear = shoot("ui-clear.png");
  color next = clear.pixel(225, 1080);
  EXPECT_GT(next.r, 0.9f);
  EXPECT_LT(next.g, 0.6f) << "the cleared screen's next button";

  tap(control("clear", "bt_next"));
  ASSERT_EQ(g().st_game(), game::en_game::main);
  tap_at(open_field());
  tap(control("game", "bt_pause"));
  run_seconds(0.5f);
  Image pause = shoot("ui-pause.png");
  EXPECT_TRUE(near_white(pause.pixel(360 - 260, kH / 2))) << "the pause panel";

  // The hunt for the last blocks: six left, in the top and bottom rows, ringed.
  tap(control("game", "bt_resume"));
  run_seconds(0.5f);
  const int cols = map::column;
  int kept = 0;
  for (size_t i = 0; i < tower().ar_obj.size(); ++i) {
    if (!tower().ar_objExist[i]) continue;
    const int r = static_cast<int>(i) / cols, c = static_cast<int>(i) % cols;
    const bool keep = r != 1 && tower().ar_boxType[i] == box::en_type::box && c % 12 == 4 && kept < 6;
    if (keep) {
      ++kept;
      continue;
    }
    Object* root = tower().ar_obj[i].get();
    for (size_t k = 0; k < root->child_count(); ++k)
      if (root->child(k)->get_component<BoxCollider>()) send_message(*root->child(k), "pop");
  }
  run_seconds(1.5f);
  ASSERT_LE(tower().leftObjNum, lastBlocks::kShowAt);
  ASSERT_GT(tower().leftObjNum, 0);
  Image hunt = shoot("hint-last-blocks.png");
  for (auto& ring : lastBlocks::instance->ar_ring) ring->set_active(false);
  Image unmarked = shoot("");
  int changed = 0;
  for (int y = 0; y < kH; y += 2)
    for (int x = 0; x < kW; x += 2) {
      color a = hunt.pixel(x, y), b = unmarked.pixel(x, y);
      changed += std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b) > 0.2f;
    }
  EXPECT_GT(changed, 400) << "the rings stand out round the tower";

  // Low health: the bar turns red.
  pointer::instance->hp(0.2f);
  run_seconds(0.3f);
  Image low = shoot("ui-hud-low.png");
  const color bar = low.pixel(244, 268);
  EXPECT_GT(bar.r, 0.8f);
  EXPECT_LT(bar.g, 0.5f) << "the health bar, red under the warning line";
}

}  // namespace
}  // namespace unveil::testing
