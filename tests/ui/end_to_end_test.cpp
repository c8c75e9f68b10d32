// One stage's road through the screens, pressed as a player presses them: start, a run played by
// the scripted player until it ends in game over, home, a second run to the cleared screen, and its
// control to the main screen of the next stage.
#include "app/autoplay.h"
#include "engine/core/world.h"
#include "player/pointer.h"
#include "ui/ui_fixture.h"

namespace unveil::testing {
namespace {

class EndToEndTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    World::get().hooks().before_frame = [this] {
      if (playing) player.step();
    };
  }
  /// Lifts every finger the scripted player holds and stops it.
  void stop_playing() {
    playing = false;
    for (const Touch& t : input::touches()) input::queue_pointer_up(t.finger_id, t.position);
    run_frames(2);
  }
  /// Stops the scripted player and holds a finger still on the play area, the blade in the middle:
  /// health drains and the run ends.
  void hold_idle() {
    stop_playing();
    Object& blade = *pointer::instance->object();
    blade.set_position({0, blade.position().y, blade.position().z});  // where the tower stands still
    input::queue_pointer_down(0, open_field());
    run_frames(1);
  }
  /// Runs frames until `done` holds or `seconds` have passed; false on time out.
  template <class F>
  bool run_until(F done, float seconds) {
    for (int f = 0; f < static_cast<int>(seconds * 60) && !done(); ++f) run_frames(1);
    return done();
  }
  Autoplayer player;
  bool playing = false;
};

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

}  // namespace
}  // namespace unveil::testing
