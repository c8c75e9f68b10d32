// The back key on the real layout: what stands on the focus stack, and which member acts.
#include "engine/headless/headless_device.h"
#include "ui/pop_message.h"
#include "ui/ui_fixture.h"
#include "ui/ui_game.h"

namespace unveil::testing {
namespace {

// Loads the game scene before each test, so each starts on the main screen with one entry on the
// focus stack.
class BackKeyLayoutTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    load();
  }
  Object* quit_dialog() { return find_in(ui_manager::box_ui, "quit"); }
};

TEST_F(BackKeyLayoutTest, MainAloneHoldsOneEntryAndAPopUpOnTopMakesTwo) {
  EXPECT_EQ(stack_size(), 1u);
  pop_message::open("Hello");
  EXPECT_EQ(stack_size(), 2u);
  // The same tap is repeated after the pop-up closes and then starts a run, which shows that it
  // was the pop-up that held it back.
  tap_at(open_field());
  EXPECT_EQ(g().st_game(), game::en_game::main) << "a press with the pop-up on top starts no run";
  pop_message::close();
  EXPECT_EQ(stack_size(), 1u);
  tap_at(open_field());
  EXPECT_EQ(g().st_game(), game::en_game::game);
}

TEST_F(BackKeyLayoutTest, BackOnTheMainScreenOpensTheQuitDialogAndBackAgainClosesIt) {
  back();
  ASSERT_TRUE(quit_dialog()->active_self());
  EXPECT_EQ(stack_size(), 2u);
  // The dialog must take touches as well as the back key: this tap would start a run on the bare
  // main screen.
  tap_at(open_field());
  EXPECT_EQ(g().st_game(), game::en_game::main) << "the dialog takes the press";
  back();
  EXPECT_FALSE(quit_dialog()->active_self()) << "one press acts once: it is not opened again";
  EXPECT_EQ(stack_size(), 1u);
  back();
  EXPECT_TRUE(quit_dialog()->active_self());
  // Quitting shows up as a flag on the headless device, so the test can check it and carry on. It
  // is cleared at the end so that the request doesn't outlast this test.
  tap(find_in(quit_dialog(), "bt_quit"));
  auto* d = dynamic_cast<HeadlessDevice*>(&device());
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(d->quit_requested());
  d->clear_quit();
}

TEST_F(BackKeyLayoutTest, BackOnTheRatingPromptAnswersLaterAndOnlyThenOpensTheQuitDialog) {
  // The prompt opens on the way back to the main screen after stage 10 is cleared, before the main
  // screen itself opens.
  g().wasRate(false);
  // Sets the best stage to 9 and rebuilds the tower for stage 10, the one whose clear brings up
  // the prompt.
  restage(10);
  play_to_clear();
  g().setToMain();
  run_frames(1);
  ASSERT_TRUE(ui_manager::isOpen("pop_rate"));
  ASSERT_TRUE(ui_manager::isOpen("main"));
  back();
  EXPECT_FALSE(ui_manager::isOpen("pop_rate"));
  EXPECT_TRUE(g().wasRate()) << "the back key said \"later\"";
  EXPECT_FALSE(quit_dialog()->active_self());
  EXPECT_EQ(stack_size(), 1u);
  back();
  EXPECT_TRUE(quit_dialog()->active_self()) << "the main screen alone: the quit dialog";
}

// The extra frame at the end catches a press that is kept and acted on late by the member below,
// once the pop-up has gone.
TEST_F(BackKeyLayoutTest, OnlyTheTopMemberActs) {
  pop_message::open("Hello");
  back();
  EXPECT_FALSE(pop_message::instance->pop->active_self()) << "the pop-up on top took the press";
  EXPECT_FALSE(quit_dialog()->active_self()) << "the main screen's member below did nothing";
  run_frames(1);
  EXPECT_FALSE(quit_dialog()->active_self());
}

TEST_F(BackKeyLayoutTest, BackInARunPausesThenResumesAndOnTheClearedScreenGoesOn) {
  tap_at(open_field());
  ASSERT_EQ(g().st_game(), game::en_game::game);
  back();
  EXPECT_TRUE(ui_game::instance->isPause);
  back();
  EXPECT_FALSE(ui_game::instance->isPause);
  // Resuming must also put the time scale back, or the game would stay frozen with the pause flag
  // off.
  EXPECT_EQ(time::time_scale(), 1);

  play_to_clear();
  ASSERT_EQ(g().st_game(), game::en_game::clear);
  back();
  EXPECT_EQ(g().st_game(), game::en_game::main);
  // Back on the cleared screen moves on as its own control does: the run was on stage 1, and the
  // main screen now stands at 2.
  EXPECT_EQ(g().playStage, 2);
  EXPECT_EQ(stack_size(), 1u);
}

TEST_F(BackKeyLayoutTest, BackDuringGameOverWaitsForHome) {
  tap_at(open_field());
  // Game over is a play state within the game state, so st_game() stays `game` until the player
  // goes home.
  g().st_play(game::en_play::over);
  back();
  EXPECT_EQ(g().st_game(), game::en_game::game) << "home is not offered yet";
  // 1.6 seconds is 96 frames at 60 a second, enough for home to be offered; the same key then
  // leaves the run.
  run_seconds(1.6f);
  back();
  EXPECT_EQ(g().st_game(), game::en_game::main);
}

}  // namespace
}  // namespace unveil::testing
