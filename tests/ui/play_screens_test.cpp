// The play screens on the real layout: pause, game over, the pointer-on-UI query and the
// developer statue field.
#include "engine/core/input_state.h"
#include "engine/core/world.h"
#include "engine/headless/headless_device.h"
#include "engine/ui/event_system.h"
#include "player/bt_vib.h"
#include "player/cam_shake.h"
#include "player/pointer.h"
#include "ui/ui_game.h"
#include "ui/ui_main.h"
#include "ui/ui_pointerState.h"
#include "ui/ui_fixture.h"

namespace unveil::testing {
namespace {

// Plays through the game's screens on the loaded scene, using taps, queued touches and direct
// state changes, then checks which controls show and whether the clock runs. Most run tests load
// the scene, tap the open field to enter play and go on to pause or game over. Timed steps need
// simulated seconds to pass, and queued input needs a frame before its effect can be read.
class PlayScreensTest : public ScreensTest {
 protected:
  void start_run() {
    load();
    tap_at(open_field());
    // A failed assertion here leaves only this helper; the calling test carries on.
    ASSERT_EQ(g().st_game(), game::en_game::game);
  }
  // Asks for the state in the hierarchy, so a control under a closed screen counts as hidden even
  // when its own flag is on.
  bool shown(std::string_view screen, std::string_view name) { return control(screen, name)->active_in_hierarchy(); }
};

TEST_F(PlayScreensTest, GameOverShowsReviveAtOnceAndHomeLaterOrHomeAtOnceWhenNoneIsLeft) {
  struct Case { int revivals_used; bool revive; float home_after; };
  // Two revivals are the limit: with 0 or 1 used, revive shows and home waits 1.5 s; with 2 used,
  // home shows at once and the timed block is skipped.
  const Case cases[] = {{0, true, 1.5f}, {1, true, 1.5f}, {2, false, 0}};
  for (const auto& c : cases) {
    start_run();
    // Must come before the change to game over, which picks the buttons from this count.
    g().revive_count = c.revivals_used;
    g().st_play(game::en_play::over);
    EXPECT_EQ(shown("game/over", "bt_revive"), c.revive) << c.revivals_used << " used";
    EXPECT_FALSE(ui_manager::isOpen("game/unpause")) << "the pause control hides during game over";
    if (c.home_after > 0) {
      EXPECT_FALSE(shown("game/over", "bt_home"));
      // Looks at 1.4 s and then at 1.6 s, leaving a margin on both sides of the 1.5 s mark for
      // frame steps.
      run_seconds(c.home_after - 0.1f);
      EXPECT_FALSE(shown("game/over", "bt_home")) << "not before 1.5 s";
      run_seconds(0.2f);
    }
    EXPECT_TRUE(shown("game/over", "bt_home")) << c.revivals_used << " used";
  }
}

TEST_F(PlayScreensTest, AGameOverClosedBeforeHomeAppearsLeavesHomeHiddenAndBringsBackTheControls) {
  start_run();
  g().st_play(game::en_play::over);
  // Stops short of 1.5 s, so the home button's wait is still pending when the revival closes the
  // screen.
  run_seconds(0.5f);
  g().revive();
  EXPECT_FALSE(ui_manager::isOpen("game/over"));
  EXPECT_TRUE(ui_manager::isOpen("game/unpause"));
  run_seconds(2);
  // Reads the button's own flag, because with the screen closed the hierarchy state would be false
  // in any case.
  EXPECT_FALSE(control("game/over", "bt_home")->active_self()) << "the waiting sequence ended with the screen";
}

TEST_F(PlayScreensTest, GameOverSetWhileTheGameScreenIsClosedRunsItsStepsOnlyWhenTheScreenOpens) {
  load();
  // Opening a child of a closed screen sets only its own flag; isOpen stays false until the parent
  // is active too.
  ui_manager::open("game/over");
  EXPECT_TRUE(ui_manager::getGbj("game/over")->active_self());
  EXPECT_FALSE(ui_manager::isOpen("game/over"));
  EXPECT_TRUE(ui_manager::getGbj("game/unpause")->active_self()) << "no enable step has run yet";
  ui_manager::open("game");
  EXPECT_FALSE(ui_manager::getGbj("game/unpause")->active_self()) << "its enable step ran with the screen";
}

TEST_F(PlayScreensTest, PauseStopsTheClockAndResumeOrHomeStartsItAgain) {
  start_run();
  tap(control("game", "bt_pause"));
  EXPECT_TRUE(ui_game::instance->isPause);
  EXPECT_EQ(time::time_scale(), 0);
  EXPECT_TRUE(ui_manager::isOpen("game/pause"));
  EXPECT_FALSE(ui_manager::isOpen("game/unpause"));
  const float hp = pointer::instance->hp();
  run_seconds(1);
  EXPECT_EQ(pointer::instance->hp(), hp) << "health does not drain while paused";

  tap(control("game/pause", "bt_resume"));
  EXPECT_FALSE(ui_game::instance->isPause);
  EXPECT_EQ(time::time_scale(), 1);
  EXPECT_TRUE(ui_manager::isOpen("game/unpause"));

  // Pauses afresh, since resuming already restored the clock and the way home has to do so by
  // itself.
  tap(control("game", "bt_pause"));
  tap(control("game/pause", "bt_home"));
  EXPECT_EQ(g().st_game(), game::en_game::main);
  EXPECT_EQ(time::time_scale(), 1) << "the way home restores the clock";
  EXPECT_FALSE(ui_game::instance->isPause);
}

TEST_F(PlayScreensTest, ApplicationPausePausesARunButNotTheMainScreen) {
  load();
  World::get().application_pause(true);
  World::get().application_pause(false);
  run_frames(1);
  EXPECT_EQ(time::time_scale(), 1);
  EXPECT_FALSE(ui_manager::getGbj("game/pause")->active_self());

  tap_at(open_field());
  ASSERT_EQ(g().st_game(), game::en_game::game);
  // In a run the pause outlasts the return to the application, so the clock stays at 0 until the
  // player resumes or leaves.
  World::get().application_pause(true);
  run_frames(1);
  World::get().application_pause(false);
  run_frames(1);
  EXPECT_TRUE(ui_game::instance->isPause);
  EXPECT_EQ(time::time_scale(), 0);
  EXPECT_TRUE(ui_manager::isOpen("game/pause")) << "the run comes back paused, with the overlay";
}

TEST_F(PlayScreensTest, PauseDoesNothingDuringGameOver) {
  start_run();
  g().st_play(game::en_play::over);
  // Tries both routes into pause, the direct call and the application event; neither may stop the
  // clock during game over.
  ui_game::instance->pause();
  World::get().application_pause(true);
  EXPECT_FALSE(ui_game::instance->isPause);
  EXPECT_EQ(time::time_scale(), 1);
  EXPECT_FALSE(ui_manager::isOpen("game/pause"));
}

TEST_F(PlayScreensTest, ATouchOnAControlCountsWhateverTheOtherTouchesDo) {
  start_run();
  vec2 pause_bt = centre(control("game", "bt_pause"));
  // Finger 0 stays down on the open field until the end, so the answers in between depend on
  // finger 4 alone.
  input::queue_pointer_down(0, open_field());
  run_frames(1);
  EXPECT_FALSE(ui_pointerState::isPointerOnUI());
  // Id 4 leaves a gap after 0, so the query must cope with touch ids that are not consecutive.
  input::queue_pointer_down(4, pause_bt);
  run_frames(1);
  EXPECT_TRUE(ui_pointerState::isPointerOnUI()) << "finger 4 rests on the pause button";
  input::queue_pointer_up(4, open_field());  // slides off before lifting: no click
  run_frames(2);
  EXPECT_FALSE(ui_pointerState::isPointerOnUI());
  EXPECT_FALSE(ui_game::instance->isPause);
  input::queue_pointer_up(0, open_field());
  run_frames(1);
  EXPECT_FALSE(ui_pointerState::isPointerOnUI()) << "no touches, whatever the mouse does";
}

TEST_F(PlayScreensTest, TheDeveloperFieldChoosesTheNextStatueOnlyForANonZeroNumber) {
  struct Case { const char* typed; int statue; };  // 0: left to chance, the same as an empty field
  const Case cases[] = {{"12", 12}, {"3", 3}, {"0", 0}, {"ab", 0}, {"", 0}};
  load();
  input_field* field = ui_main::instance->if_cheatStatue;
  ASSERT_NE(field, nullptr);
  EXPECT_FALSE(field->object()->active_self()) << "hidden without --dev";
  for (const auto& c : cases) {
    field->set_text("");
    field->type_text(c.typed);
    // Seeded just before each draw, so the typed case and the empty-field reference start from the
    // same random sequence.
    random::seed(77);
    g().cheatNextStage();
    // Read now, because the reference draw below builds another statue in its place.
    const int built = tower().statueNum;
    int want = c.statue;
    if (want == 0) {  // what chance picks from the same seed with the field empty
      field->set_text("");
      random::seed(77);
      g().cheatNextStage();
      want = tower().statueNum;
    }
    EXPECT_EQ(built, want) << "typed \"" << c.typed << "\"";
  }
}

TEST_F(PlayScreensTest, TheDeveloperFieldShowsWithDevAndTakesTypedDigits) {
  random::seed(3);
  // The developer option has to be registered before the scene loads, as the field's visibility is
  // settled by then.
  register_content(ContentOptions{true});
  scenes::load_scene_now("game");
  run_frames(1);
  input_field* field = ui_main::instance->if_cheatStatue;
  ASSERT_TRUE(field->object()->active_in_hierarchy());
  tap(field->object());
  ASSERT_TRUE(field->is_focused());
  EXPECT_EQ(g().st_game(), game::en_game::main) << "a tap on the field starts no run";
  ui::queue_text_input("7x");
  run_frames(1);
  // The field keeps only the digits of what is typed, so "7x" becomes "7".
  EXPECT_EQ(field->get_text(), "7");
  // Puts the default registration back, so later tests do not load the scene with the developer
  // field.
  register_content();
}

TEST_F(PlayScreensTest, EitherAnswerToTheRatingPromptIsStoredAndRateOpensTheStorePage) {
  struct Case { const char* control; bool opens_link; };
  const Case cases[] = {{"bt_later", false}, {"bt_rate", true}};
  auto* d = dynamic_cast<HeadlessDevice*>(&device());
  ASSERT_NE(d, nullptr);
  for (const auto& c : cases) {
    load();
    // Clears the stored answer, or the second case would pass on the one left by the first.
    g().wasRate(false);
    ui_manager::open("pop_rate");
    run_frames(1);
    // The device's list of opened links is cumulative, so the check is on the difference made by
    // this tap.
    const size_t links = d->opened_urls().size();
    tap(control("pop_rate", c.control));
    EXPECT_TRUE(g().wasRate()) << c.control;
    EXPECT_FALSE(ui_manager::isOpen("pop_rate")) << c.control;
    EXPECT_EQ(d->opened_urls().size(), links + (c.opens_link ? 1 : 0)) << c.control;
  }
}

TEST_F(PlayScreensTest, TheMainScreensSwitchesShowOneSymbolInTwoStatesAndAreStored) {
  load();
  // The pointer is kept across the tap, which shows that the same image changes its glyph.
  image* vib = control("main", "bt_vib")->find_child("face")->find_child("icon")->get_component<image>();
  ASSERT_TRUE(bt_vib::option_vib());
  run_frames(1);
  EXPECT_EQ(vib->sprite.glyph, icon::bell);
  tap(control("main", "bt_vib"));
  run_frames(1);
  EXPECT_FALSE(bt_vib::option_vib());
  EXPECT_EQ(vib->sprite.glyph, icon::bell_slash) << "the same bell, struck through";

  Object* motion = control("main", "bt_motion");
  Object* badge = motion->find_child("face")->find_child("badge");
  ASSERT_FALSE(cam_shake::option_reduceMotion());
  EXPECT_FALSE(badge->active_self());
  tap(motion);
  run_frames(1);
  EXPECT_TRUE(cam_shake::option_reduceMotion());
  // Reads the stored preference as well, so the choice is known to be saved and not just held by
  // the switch.
  EXPECT_EQ(prefs().get_int("option_reduceMotion", 0), 1);
  EXPECT_TRUE(badge->active_self());
  EXPECT_EQ(g().st_game(), game::en_game::main) << "a tap on the switch starts no run";
  tap(motion);
  run_frames(1);
  EXPECT_FALSE(cam_shake::option_reduceMotion());
  EXPECT_FALSE(badge->active_self());
}

}  // namespace
}  // namespace unveil::testing
