// One stage's road through the screens, pressed as a player presses them: start, a run played by
// the scripted player until it ends in game over, home, a second run to the cleared screen, and its
// control to the main screen of the next stage.
#include <SDL.h>

#include "app/autoplay.h"
#include "collection/list_statue.h"
#include "collection/ui_statue.h"
#include "collection/util.h"
#include "engine/core/input_state.h"
#include "engine/core/world.h"
#include "engine/device/sdl_events.h"
#include "game/statue.h"
#include "player/pointer.h"
#include "ui/bot_fixture.h"

namespace unveil::testing {
namespace {

using EndToEndTest = BotScreensTest;

TEST_F(EndToEndTest, FromStartThroughGameOverAndAClearToTheNextStage) {
  load(5);
  ASSERT_TRUE(ui_manager::isOpen("main"));
  ASSERT_EQ(stack_size(), 1u);

  tap_at(open_field());
  ASSERT_EQ(g().st_game(), game::en_game::game);
  EXPECT_TRUE(ui_manager::isOpen("game"));
  EXPECT_FALSE(ui_manager::isOpen("main"));
  playing = true;
  run_seconds(3);
  ASSERT_EQ(g().st_game(), game::en_game::game) << "still on the first stage's run";
  const int score = g().bestScore();
  EXPECT_GT(score, 0) << "the scripted player cut blocks";
  hold_idle();
  ASSERT_TRUE(run_until([&] { return g().st_play() == game::en_play::over; }, 40)) << "health ran out";
  EXPECT_TRUE(ui_manager::isOpen("game/over"));
  EXPECT_TRUE(control("game/over", "bt_revive")->active_in_hierarchy());
  ASSERT_TRUE(run_until([&] { return control("game/over", "bt_home")->active_in_hierarchy(); }, 2));
  for (const Touch& t : input::touches()) input::queue_pointer_up(t.finger_id, t.position);
  run_frames(1);
  ASSERT_TRUE(until_armed(control("game/over", "bt_home")));
  tap(control("game/over", "bt_home"));
  ASSERT_EQ(g().st_game(), game::en_game::main);
  EXPECT_TRUE(ui_manager::isOpen("main"));
  EXPECT_FALSE(ui_manager::isOpen("game"));
  EXPECT_EQ(g().playStage, 1);
  EXPECT_EQ(stack_size(), 1u);

  run_seconds(0.5f);
  tap_at(open_field());
  ASSERT_EQ(g().st_game(), game::en_game::game);
  EXPECT_FALSE(ui_manager::getGbj("game/over")->active_self()) << "the last run's game over is gone";
  playing = true;
  ASSERT_TRUE(run_until([&] { return g().st_game() == game::en_game::clear; }, 120)) << "the stage is cleared";
  stop_playing();
  EXPECT_TRUE(ui_manager::isOpen("clear"));
  run_seconds(1);
  tap(control("clear", "bt_next"));
  EXPECT_EQ(g().st_game(), game::en_game::main);
  EXPECT_EQ(g().playStage, 2);
  EXPECT_TRUE(ui_manager::isOpen("main"));
  EXPECT_FALSE(ui_manager::isOpen("clear"));
  EXPECT_EQ(control("main", "tx_stage")->get_component<text>()->get_text(), "2");
}

/// The collection by touch, as a phone delivers it: SDL finger events on a window of the screen's
/// size, read by the same pump the program runs.
class CollectionByTouchTest : public ScreensTest {
 protected:
  static constexpr int kW = 720, kH = 1280;
  void SetUp() override {
    ScreensTest::SetUp();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) GTEST_SKIP() << "no SDL video: " << SDL_GetError();
    window_ = SDL_CreateWindow("touch", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
    if (!window_) GTEST_SKIP() << "no SDL window: " << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    if (window_) SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
    ScreensTest::TearDown();
  }
  /// One finger event at a screen pixel (origin bottom-left), pumped and applied in one frame.
  void finger(Uint32 type, vec2 px) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 77;
    e.tfinger.windowID = SDL_GetWindowID(window_);
    e.tfinger.x = px.x / kW;
    e.tfinger.y = 1.0f - px.y / kH;
    e.tfinger.pressure = 1;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    pump_sdl_events({}, {kW, kH, kW, kH});
    run_frames(1);
  }
  void touch_tap(vec2 px) {
    finger(SDL_FINGERDOWN, px);
    finger(SDL_FINGERUP, px);
  }
  SDL_Window* window_ = nullptr;
};

TEST_F(CollectionByTouchTest, OpenScrollTapARowAndGoBack) {
  store.set_string("statue3", "0,0,4");
  store.set_string("statue9", "2,2,3");
  load(5);
  touch_tap(centre(control("main", "bt_statue")));
  run_frames(3);
  ASSERT_TRUE(ui_manager::isOpen("collection")) << "the dock's collection button opened it";
  ui_statue& screen = *ui_statue::instance;
  ASSERT_EQ(screen.ar_list_statue.size(), 2u);
  EXPECT_EQ(screen.tx_collect->get_text(), "4 / 72");
  EXPECT_FALSE(util::instance->cam_ingame->active_self());

  // Drag the list up by half a row's height.
  Object* first_card = screen.ar_list_statue[0]->object()->find_child("card");
  Object* second_card = screen.ar_list_statue[1]->object()->find_child("card");
  const float row_gap = centre(first_card).y - centre(second_card).y;
  const float top_before = screen.tr_content->world_position().y;
  finger(SDL_FINGERDOWN, {360, 300});
  for (int i = 1; i <= 8; ++i) finger(SDL_FINGERMOTION, {360, 300 + row_gap * 0.5f * static_cast<float>(i) / 8});
  run_frames(40);  // held still, so the release does not fling the list
  finger(SDL_FINGERUP, {360, 300 + row_gap * 0.5f});
  run_frames(30);
  EXPECT_NEAR(screen.tr_content->world_position().y, top_before + row_gap * 0.5f / 128, 0.1f) << "the list scrolled";
  EXPECT_NEAR(screen.tr_3d->position().y, screen.tr_content->world_position().y + screen.sy, 1e-3f);

  // Tap the second (mirrored) row, then the first: each steps its statue to the next variant.
  touch_tap(centre(second_card));
  EXPECT_EQ(prefs().get_string("statue9"), "3,2,3");
  touch_tap(centre(first_card));
  EXPECT_EQ(prefs().get_string("statue3"), "4,0,4");
  auto* st = screen.ar_statue[0]->get_component<statue>();
  EXPECT_EQ(st->isSmr ? st->smr()->material() : st->mr()->material(), tower().ar_statueMat[4]);

  touch_tap(centre(control("collection", "bt_back")));
  EXPECT_FALSE(ui_manager::isOpen("collection"));
  EXPECT_TRUE(ui_manager::isOpen("main"));
  EXPECT_TRUE(util::instance->cam_ingame->active_self());
  EXPECT_EQ(g().st_game(), game::en_game::main) << "no tap reached the game through the screen";
}

}  // namespace
}  // namespace unveil::testing
