// The game state machine: transitions, records, the watch, the start press, the rating prompt,
// the interstitial and the score reports.
#include "collection/util.h"
#include "engine/core/input_state.h"
#include "game/box.h"
#include "game/boxColl.h"
#include "services/zelmarAppLovin.h"
#include "platform/ui.h"
#include "player/pointer.h"
#include "support/game_scene_fixture.h"
#include "ui/ui_manager.h"

namespace unveil::testing {
namespace {

// Drives the loaded scene through its states, by calling the transition methods directly or by
// queuing pointer presses, and then checks the stored records, the open screens, the tower, the
// log and the score reports. Each test calls load() before it touches g(), tower() or a singleton;
// one of them writes the store first, so that the game starts from those records. Some effects
// come only with a frame: emptying the tower changes the count at once, but the move to the next
// sub-stage or to the clear is checked after run_frames().
constexpr const char* kInterstitial = "show interstitial ad";

class GameFlowTest : public GameSceneTest {
 protected:
  // This is a running total, so a test that expects no further report checks that the number has
  // not moved.
  int reports() const { return static_cast<int>(default_games_services().reported().size()); }
  int wins() { return sound_play_counts()["win"]; }
};

TEST_F(GameFlowTest, FirstStartPlaysStageOneOnTheMainScreenWithoutAnInterstitial) {
  load();
  EXPECT_EQ(g().st_game(), game::en_game::main);
  EXPECT_EQ(g().st_play(), game::en_play::play);
  EXPECT_EQ(g().bestStage(), 1);
  EXPECT_EQ(g().playStage, 1);
  EXPECT_EQ(g().stageSub, 1);
  EXPECT_EQ(game::maxStageSub, 2);
  EXPECT_TRUE(ui_manager::isOpen("main"));
  EXPECT_FALSE(ui_manager::isOpen("game"));
  EXPECT_FALSE(ui_manager::isOpen("clear"));
  EXPECT_EQ(tower().leftObjNum, 108);
  EXPECT_EQ(log_count(kInterstitial), 0);
}

TEST_F(GameFlowTest, CheatClearAdvancesToTheNextSubStageThenToClear) {
  load();
  default_games_services().sign_in();
  g().setToGame();
  EXPECT_TRUE(ui_manager::isOpen("game"));
  EXPECT_FALSE(ui_manager::isOpen("main"));
  tower().ar_obj[0]->get_component<box>()->boxColl->pop();
  // The score is read after one block was popped, so 107 of the 108 are left and cheatClear() must
  // add exactly one point for each of them.
  int score = g().bestScore();
  g().cheatClear();
  EXPECT_EQ(tower().leftObjNum, 0);
  EXPECT_EQ(g().bestScore(), score + 107);
  // cheatClear() has only emptied the tower so far; it takes a frame for the game to notice and
  // build the second sub-stage with its 108 new blocks.
  run_frames(1);
  EXPECT_EQ(g().stageSub, 2);
  EXPECT_EQ(tower().leftObjNum, 108);
  EXPECT_EQ(g().st_game(), game::en_game::game);

  // Both numbers are read before the clear: the statue number is the key of the record and the
  // variant is what the record must hold.
  int statue = tower().statueNum, variant = tower().texNum;
  g().cheatClear();
  run_frames(1);
  EXPECT_EQ(g().st_game(), game::en_game::clear);
  EXPECT_EQ(g().bestStage(), 2);
  // The clear raises the best stage at once, but playStage stays on the stage just cleared until
  // setToMain() moves it on.
  EXPECT_EQ(g().playStage, 1);
  EXPECT_EQ(wins(), 1);
  ASSERT_EQ(reports(), 1);
  EXPECT_EQ(default_games_services().reported()[0].score, g().bestScore());
  EXPECT_EQ(default_games_services().reported()[0].leaderboard, "score");
  auto record = util::loadStatue(statue);
  ASSERT_TRUE(record);
  EXPECT_EQ(*record, (std::vector<int>{variant, variant}));
  EXPECT_TRUE(bt_statue::hasNew);
  EXPECT_TRUE(ui_manager::isOpen("clear"));
  EXPECT_FALSE(ui_manager::isOpen("game"));
  EXPECT_TRUE(g().wasClear);

  g().setToMain();
  EXPECT_EQ(g().playStage, 2);
  EXPECT_EQ(g().stageSub, 1);
  EXPECT_FALSE(g().wasClear);
  EXPECT_EQ(reports(), 1);  // the clear already reported
}

struct PromptCase {
  int stage;
  bool rated;
  bool prompt;
};
class RatingPromptTest : public GameFlowTest, public ::testing::WithParamInterface<PromptCase> {};

// The prompt and the interstitial exclude each other: one log line is expected exactly when the
// prompt stays closed.
TEST_P(RatingPromptTest, ThePromptFollowsEveryTenthClearAndThenNoInterstitial) {
  load();
  g().wasRate(GetParam().rated);
  restage(GetParam().stage);
  run_seconds(1.2f);
  play_to_clear();
  ASSERT_EQ(g().st_game(), game::en_game::clear);
  g().setToMain();
  EXPECT_EQ(ui_manager::isOpen("pop_rate"), GetParam().prompt);
  EXPECT_EQ(log_count(kInterstitial), GetParam().prompt ? 0 : 1);
}

// The stage just cleared counts, not the one it unlocks: clearing 9 makes 10 the next stage and
// brings no prompt, while clearing 10 does. The second case of 20 shows that a player who has
// already rated is not asked again, and gets the interstitial instead.
INSTANTIATE_TEST_SUITE_P(Stages, RatingPromptTest,
                         ::testing::Values(PromptCase{10, false, true}, PromptCase{9, false, false},
                                           PromptCase{20, false, true}, PromptCase{20, true, false},
                                           PromptCase{11, false, false}));

TEST_F(GameFlowTest, SetWasRateIsStoredAsOne) {
  load();
  g().setWasRate();
  EXPECT_EQ(store.get_int("wasRate"), 1);
  EXPECT_TRUE(g().wasRate());
  // The getter compares with 1 instead of testing for non-zero, so a stored 2 reads as not rated.
  // It also sees a value written straight to the store, with no reload in between.
  store.set_int("wasRate", 2);
  EXPECT_FALSE(g().wasRate());
}

TEST_F(GameFlowTest, ALaterEntryToMainRequestsTheInterstitialAndShowsALoadedOne) {
  load();
  run_seconds(1.2f);
  // The first arrival on the main screen, made by load(), asks for no interstitial, even after
  // some time has passed.
  EXPECT_EQ(log_count(kInterstitial), 0);
  g().setToGame();
  g().setToMain();
  EXPECT_EQ(log_count(kInterstitial), 1);
  // The log line marks the request and not the showing: with no ad loaded the request is still
  // written, and the shown count stays at 0.
  EXPECT_EQ(default_ads().shown(zelmarAppLovin::instance->interstitialAdUnitId), 0);

  default_ads().load_local(zelmarAppLovin::instance->interstitialAdUnitId);
  g().setToGame();
  g().giveUp();
  EXPECT_EQ(log_count(kInterstitial), 2);
  EXPECT_EQ(default_ads().shown(zelmarAppLovin::instance->interstitialAdUnitId), 1);
  EXPECT_TRUE(zelmarAppLovin::instance->wasTryShowAds);
  // The flag is raised by the attempt to show the ad and falls by itself with time; it is still up
  // right after giveUp() and must be down 5.1 seconds later.
  run_seconds(5.1f);
  EXPECT_FALSE(zelmarAppLovin::instance->wasTryShowAds);
}

TEST_F(GameFlowTest, GiveUpReportsTheScoreOnceOnTheWayToMain) {
  load();
  default_games_services().sign_in();
  g().setToGame();
  g().giveUp();
  EXPECT_EQ(g().st_game(), game::en_game::main);
  EXPECT_FALSE(g().wasOver);
  EXPECT_EQ(reports(), 1);
  // The second round goes back through setToMain() without giving up, and the total stays at 1.
  g().setToGame();
  g().setToMain();
  EXPECT_EQ(reports(), 1);
}

TEST_F(GameFlowTest, NoReportWhileNotSignedIn) {
  load();
  g().setToGame();
  // Giving up and clearing both report a score when signed in, so the test takes both ways before
  // it expects none.
  g().giveUp();
  play_to_clear();
  EXPECT_EQ(g().st_game(), game::en_game::clear);
  EXPECT_EQ(reports(), 0);
}

TEST_F(GameFlowTest, ResetAllErasesEveryRecordAndReloadsTheScene) {
  load();
  play_to_clear();
  ASSERT_TRUE(util::loadStatue(tower().statueNum));
  g().setToMain();
  g().wasRate(true);
  store.set_int("option_sound", 0);
  // Kept only to compare addresses. The reload replaces this object, so the pointer must not be
  // followed after resetAll().
  game* before = game::instance;
  g().resetAll();
  // The reload is not complete when resetAll() returns; the new instance is looked up after these
  // frames.
  run_frames(2);
  ASSERT_NE(game::instance, nullptr);
  EXPECT_NE(game::instance, before);
  EXPECT_EQ(g().st_game(), game::en_game::main);
  EXPECT_EQ(g().bestStage(), 1);
  EXPECT_EQ(g().bestScore(), 0);
  EXPECT_FALSE(g().wasRate());
  EXPECT_EQ(g().playStage, 1);
  // The sound option goes as well, so the reset covers settings and not just progress.
  EXPECT_FALSE(store.has_key("option_sound"));
  for (int n = 1; n <= tower().statueResourceNum; ++n) EXPECT_FALSE(util::loadStatue(n)) << n;
}

TEST_F(GameFlowTest, TheWatchStandsStillWhileTheRunIsOver) {
  load();
  g().setToGame();
  g().st_play(game::en_play::over);
  EXPECT_TRUE(g().wasOver);
  EXPECT_TRUE(ui_manager::isOpen("game/over"));
  g().cheatClear();
  // The tower is empty, which would normally advance the sub-stage in one frame; three frames
  // without a change show that the watch is held back. The empty tower is not forgotten: one frame
  // after revive() the advance happens.
  run_frames(3);
  EXPECT_EQ(g().stageSub, 1);
  g().revive();
  EXPECT_FALSE(g().wasOver);
  EXPECT_FALSE(ui_manager::getGbj("game/over")->active_self());
  run_frames(1);
  EXPECT_EQ(g().stageSub, 2);
}

TEST_F(GameFlowTest, TwoRevivalsUseUpTheRunAndMainGivesThemBack) {
  load();
  g().setToGame();
  // Asked with 0 and with 1 revival used, canRevive() says yes; with 2 used it says no. The count
  // belongs to the run, and giveUp() sets it back to 0 on the way to main.
  for (int i = 0; i < 2; ++i) {
    EXPECT_TRUE(g().canRevive());
    g().st_play(game::en_play::over);
    g().revive();
  }
  EXPECT_EQ(g().revive_count, 2);
  EXPECT_FALSE(g().canRevive());
  g().st_play(game::en_play::over);
  g().giveUp();
  EXPECT_EQ(g().st_play(), game::en_play::play);
  EXPECT_EQ(g().revive_count, 0);
  EXPECT_FALSE(ui_manager::getGbj("game/over")->active_self());
}

TEST_F(GameFlowTest, WritingTheCurrentStateDoesNothing) {
  load();
  // The screen is closed by hand as a marker: if the setter ran the entry to main again, the
  // screen would be open afterwards.
  ui_manager::close("main");
  // A Ref turns false once its object is destroyed, so it shows whether the tower was rebuilt.
  Ref<Object> first_block = tower().ar_obj[0];
  g().st_game(game::en_game::main);
  run_frames(1);
  EXPECT_FALSE(ui_manager::isOpen("main"));
  EXPECT_TRUE(first_block);  // not rebuilt
  // The same trick for the play state: the panel is opened while the state is already play, and
  // must be left open.
  ui_manager::open("game/over");
  g().st_play(game::en_play::play);
  EXPECT_TRUE(ui_manager::getGbj("game/over")->active_self());
}

TEST_F(GameFlowTest, CheatNextStageRaisesTheBestStageAndRebuildsWithoutChangingState) {
  load();
  g().setToGame();
  // Set by hand to the second sub-stage so that the return to 1 can be seen.
  g().stageSub = 2;
  g().cheatNextStage();
  EXPECT_EQ(g().bestStage(), 2);
  EXPECT_EQ(g().playStage, 2);
  EXPECT_EQ(g().stageSub, 1);
  EXPECT_EQ(g().st_game(), game::en_game::game);
  EXPECT_EQ(tower().leftObjNum, 108);
}

TEST_F(GameFlowTest, CountersAtTheLargestStoredIntegerStayThere) {
  // Must come before load(), so that the scene is built from these records.
  store.set_int("bestStage", INT32_MAX);
  store.set_int("bestScore", INT32_MAX);
  load();
  g().setToGame();
  tower().ar_obj[0]->get_component<box>()->boxColl->pop();
  EXPECT_EQ(g().bestScore(), INT32_MAX) << "a pop past the largest score keeps it, never wraps";
  // Two rounds are enough to reach the clear, because 2147483647 is not a multiple of five and the
  // stage therefore has two sub-stages.
  g().cheatClear();
  run_frames(1);
  g().cheatClear();
  run_frames(1);
  ASSERT_EQ(g().st_game(), game::en_game::clear);
  EXPECT_EQ(g().bestStage(), INT32_MAX);
  g().cheatNextStage();
  EXPECT_EQ(g().bestStage(), INT32_MAX);
  // Only the upper end is held: -1 counts up to 0 like any other number, and the largest value is
  // reached from one below it.
  EXPECT_EQ(game::next_count(-1), 0);
  EXPECT_EQ(game::next_count(INT32_MAX - 1), INT32_MAX);
}

TEST_F(GameFlowTest, APressOnTheMainScreenStartsARunOnlyWithNothingOnTopAndOffTheUi) {
  load();
  ASSERT_EQ(androidEscapeBase::ar_focus.size(), 1u) << "the main screen alone leaves one entry";

  // A press on a button of the main screen does not start a run.
  std::vector<button*> buttons;
  ui_manager::getGbj("main")->get_components_in_children(buttons);
  ASSERT_FALSE(buttons.empty());
  vec2 on_button = buttons[0]->object()->get_component<rect_transform>()->screen_rect().center();
  input::queue_pointer_down(0, on_button);
  run_frames(1);
  EXPECT_EQ(g().st_game(), game::en_game::main);
  input::queue_pointer_up(0, on_button);
  run_frames(1);
  EXPECT_EQ(g().st_game(), game::en_game::main);  // the click may open something; it starts no run

  // With a second entry on the stack, a press elsewhere does not start a run either.
  androidEscapeBase::ar_focus.resize(1);
  // The panel is put on the stack without being opened, so it is the second entry itself that
  // blocks the start, not something drawn under the finger.
  androidEscapeBase::ar_focus.push_back(ui_manager::getGbj("pop_rate"));
  vec2 open_field{360, 100};
  input::queue_pointer_down(0, open_field);
  run_frames(1);
  EXPECT_EQ(g().st_game(), game::en_game::main);
  input::queue_pointer_up(0, open_field);
  run_frames(1);

  // With the entry gone, the same press at the same point starts the run, which leaves the stack
  // as the only difference.
  androidEscapeBase::ar_focus.pop_back();
  input::queue_pointer_down(0, open_field);
  run_frames(1);
  EXPECT_EQ(g().st_game(), game::en_game::game);
  EXPECT_TRUE(ui_manager::isOpen("game"));
}

TEST_F(GameFlowTest, ANewSubStageAndTheClearLetGoOfTheBladeAndTheClearHidesIt) {
  load();
  g().setToGame();
  run_frames(1);
  pointer& p = *pointer::instance;
  Object* halo = p.ef_normal ? p.ef_normal->find_child("halo") : nullptr;
  ASSERT_NE(halo, nullptr);
  // A part can be hidden by an inactive parent or by its own renderer being off, so both are
  // checked.
  auto shown = [](Object* o) {
    auto* r = o->get_component<mesh_renderer>();
    return o->active_in_hierarchy() && r && r->enabled();
  };
  ASSERT_TRUE(shown(p.skin->find_child("blade_mesh")));
  ASSERT_TRUE(shown(halo));
  ASSERT_EQ(g().maxStageSub, 2);

  // The finger stays down through the advance: the blade must not cut while the tower rises.
  input::queue_pointer_down(0, {360, 640});
  run_frames(1);
  ASSERT_TRUE(p.isDown);
  clear_sub_stage();
  ASSERT_EQ(g().stageSub, 2);
  EXPECT_FALSE(p.isDown);
  run_frames(2);
  EXPECT_FALSE(p.isDown) << "only a new press takes the blade again";

  // The finger has to be lifted and put down again, since holding it through the advance does not
  // give the blade back.
  input::queue_pointer_up(0, {360, 640});
  run_frames(1);
  input::queue_pointer_down(0, {360, 640});
  run_frames(1);
  ASSERT_TRUE(p.isDown);
  // A value other than 0, so that the reset at the clear can be seen.
  p.ty_int(2);
  clear_sub_stage();
  ASSERT_EQ(g().st_game(), game::en_game::clear);
  EXPECT_FALSE(p.isDown);
  EXPECT_EQ(p.ty_int(), 0);
  run_frames(1);
  EXPECT_FALSE(p.skin->active_in_hierarchy()) << "the blade is hidden on the cleared screen";
  EXPECT_FALSE(shown(halo)) << "and so is its halo";
}

TEST_F(GameFlowTest, OnEnteringMainTheBladeIsResetAndAtTheClearItIsCleared) {
  load();
  ASSERT_NE(pointer::instance, nullptr);
  g().setToGame();
  play_to_clear();
  EXPECT_FALSE(pointer::instance->isDown);
  EXPECT_EQ(pointer::instance->ty_int(), 0);
  g().setToMain();
  // Health and boost are checked after the entry to main, which must leave the blade with full
  // health and no boost.
  EXPECT_FLOAT_EQ(pointer::instance->hp(), 1.0f);
  EXPECT_FLOAT_EQ(pointer::boost_cur(), 0.0f);
}

}  // namespace
}  // namespace unveil::testing
