/*
 * Tests drive the game's scene against kits whose simulated network answers after a fixed half
 * second. A request enters through service_manager, by direct call or by a press on the main
 * screen; the kit holds the wanted view while its sign-in dialog is open and shows it once the
 * answer arrives. Scores travel from game::bestScore through reportScore_clear into the kit's
 * database, read back directly or from the overlay's labels. The scene must be loaded before
 * service_manager is used, and time must run after a sign-in before its result is checked. The
 * database test needs no scene, only a temporary file.
 */
#include <unistd.h>
// The games-services facade and the local games kit: the sign-in dialog, the offline message,
// score reports only once signed in (the stored best), the kit's own database and its views, and
// the leaderboard opened from the main screen by mouse and by finger.
#include <filesystem>
#include <fstream>

#include "services/kits_fixture.h"
#include "services/service_manager.h"
#include "ui/pop_message.h"
#include "ui/ui_texts.h"
#include "support/temp_path.h"

namespace unveil::testing {
namespace {

namespace fs = std::filesystem;
using View = DeviceGamesServices::View;

class GamesKitTest : public KitsTest {
 protected:
  service_manager& sm() { return *service_manager::instance; }
  DeviceGamesServices& kit() { return kits->games; }
  Object* in_view(std::string_view name) { return in_overlay(kit().overlay(), name); }
  bool message_shown() { return ui_manager::isOpen("pop_message/pop"); }
  /// Answers the sign-in dialog with `name` and lets the network answer.
  void sign_in_as(std::string_view name) {
    kit().confirm_sign_in(name);
    // The fixture sets no jitter, so the answer is due at 0.5 s; running 0.6 s puts it safely
    // behind the checks that follow.
    run_seconds(static_cast<float>(kLatency) + 0.1f);
  }
};

TEST_F(GamesKitTest, EveryOpenOperationSignsInFirstThenOpensItsView) {
  struct Case {
    void (service_manager::*open)();
    View view;
  };
  const Case cases[] = {{&service_manager::open_leaderboard_total, View::leaderboards},
                        {&service_manager::open_native_leaderboard, View::leaderboards},
                        {&service_manager::open_leaderboard_basic, View::leaderboard},
                        {&service_manager::open_native_achievement, View::achievements}};
  load();
  EXPECT_TRUE(kit().is_runtime_initialized()) << "the kit's runtime starts with the scene";
  for (const Case& c : cases) {
    // The sign-in of the case before would otherwise carry over, and the view would open at once
    // without the dialog this case expects.
    kit().sign_out();
    (sm().*c.open)();
    run_frames(1);
    ASSERT_EQ(kit().view(), View::sign_in) << "not signed in: the kit asks first";
    sign_in_as("Ada");
    EXPECT_TRUE(sm().gs_isInited());
    EXPECT_EQ(kit().view(), c.view) << "the view asked for opens once signed in";
    (sm().*c.open)();  // signed in: straight to the view
    EXPECT_EQ(kit().view(), c.view);
  }
}

TEST_F(GamesKitTest, OfflineEachPressShowsTheNetworkMessageOnceAndNoDialog) {
  load();
  go_offline();
  for (int press = 0; press < 3; ++press) {
    ASSERT_FALSE(message_shown());
    tap(control("main", "bt_leaderboard"));
    EXPECT_TRUE(message_shown()) << "press " << press;
    EXPECT_EQ(text_of(find_in(ui_manager::getGbj("pop_message/pop"), "tx")), ui_texts::get("error_network"));
    EXPECT_EQ(kit().view(), View::none) << "no sign-in offline, so the view request is dropped";
    // The message has to be gone, a frame later, before the next pass: each pass begins by
    // asserting that none is shown, which is how a second message from one press would be noticed.
    pop_message::OnClick(0);
    run_frames(1);
  }
}

TEST_F(GamesKitTest, ASignInThatFailsOrIsCancelledSignsNobodyInAndTheNextPressAsksAgain) {
  struct Case {
    const char* what;
    bool cancel;
    double failure_rate;
  };
  // Each case isolates one cause: the cancelled one runs on a network that never fails, the
  // refused one confirms a name while every request fails.
  for (const Case& c : {Case{"cancelled", true, 0}, Case{"refused by the server", false, 1}}) {
    NetworkSettings n = plain_network();
    n.failure_rate = c.failure_rate;
    kits->network.set_settings(n);
    kit().sign_out();
    // Only the first case loads the scene; the second reuses it, so the sign-out above and the
    // cancel at the end of the loop are what give it a clean start.
    if (!service_manager::instance) load();
    sm().open_leaderboard_basic();
    ASSERT_EQ(kit().view(), View::sign_in) << c.what;
    if (c.cancel) tap(in_view("bt_cancel"));
    else sign_in_as("Ada");
    // Longer than the 0.5 s latency, so an answer still on its way after the cancel would have
    // landed before the checks.
    run_seconds(1);
    EXPECT_FALSE(sm().gs_isInited()) << c.what;
    EXPECT_EQ(kit().view(), View::none) << c.what << ": the board asked for does not open";
    sm().open_leaderboard_basic();
    EXPECT_EQ(kit().view(), View::sign_in) << c.what << ": asked again";
    kit().cancel_sign_in();
  }
}

TEST_F(GamesKitTest, TheStoredBestIsReportedOnlyOnceSignedInAndTheBoardKeepsEachPlayersHighest) {
  load();
  struct Step {
    int best_score;     // game::bestScore when the report is asked for
    bool signed_in;
    int64_t on_board;   // Ada's best on the board afterwards (-1: none)
  };
  // The same 41 is reported twice, and only the signed-in report reaches the board. 120 then
  // replaces it, and the last report of 0 leaves 120 standing, since a lower score never
  // overwrites a higher one.
  const Step steps[] = {{41, false, -1}, {41, true, 41}, {120, true, 120}, {0, true, 120}};
  for (const Step& s : steps) {
    if (s.signed_in && !sm().gs_isInited()) {
      sm().gs_init();
      sign_in_as("Ada");
    }
    g().bestScore(s.best_score);
    sm().reportScore_clear();
    auto best = kit().db().best("Ada", "score");
    EXPECT_EQ(best.value_or(-1), s.on_board) << "reported with best " << s.best_score;
  }
}

TEST_F(GamesKitTest, AClearReportsTheBestScoreNotTheRunsScore) {
  load();
  sm().gs_init();
  sign_in_as("Ada");
  // Planted above zero so that the two scores differ: a run that pops n boxes should put 500 + n
  // on the board, where reporting the run alone would put n.
  g().bestScore(500);  // from an earlier run
  play_to_clear();
  ASSERT_EQ(g().st_game(), game::en_game::clear);
  EXPECT_EQ(kit().db().best("Ada", "score"), g().bestScore());
  EXPECT_GT(g().bestScore(), 500) << "this run's pops were added to the stored count";
}

TEST_F(GamesKitTest, TheBoardShowsThePlayersBestAndRankAmongThisDevicesPlayers) {
  // Written straight to the database, so these players need no sign-in. The two at 900 share rank
  // 1, which leaves Ada's 450 at rank 3 with two players above her, not at rank 2.
  kit().db().submit("Bea", "score", 900);
  kit().db().submit("Cy", "score", 300);
  kit().db().submit("Dan", "score", 900);
  load();
  sm().gs_init();
  sign_in_as("Ada");
  g().bestScore(450);
  sm().reportScore_clear();
  sm().open_leaderboard_basic();
  ASSERT_EQ(kit().view(), View::leaderboard);
  EXPECT_EQ(text_of(in_view("best")), "Best 450");
  EXPECT_EQ(text_of(in_view("rank")), "Rank #3  \xc2\xb7  Players on this device: 4");
  struct Row {
    const char* rank;
    const char* name;
    const char* score;
  };
  const Row rows[] = {{"#1", "Bea", "900"}, {"#1", "Dan", "900"}, {"#3", "Ada", "450"}, {"#4", "Cy", "300"}};
  for (size_t i = 0; i < std::size(rows); ++i) {
    Object* row = in_view("row" + std::to_string(i));
    ASSERT_NE(row, nullptr) << i;
    EXPECT_EQ(text_of(find_in(row, "rank")), rows[i].rank) << i;
    EXPECT_EQ(text_of(find_in(row, "name")), rows[i].name) << i;
    EXPECT_EQ(text_of(find_in(row, "score")), rows[i].score) << i;
  }
  tap(in_view("tab_achievements"));
  EXPECT_EQ(kit().view(), View::achievements);
  EXPECT_EQ(text_of(in_view("summary")), "0 / 5") << "the game's five, none earned yet";
  EXPECT_EQ(text_of(find_in(in_view("ach_first_clear"), "title")), "First Reveal");
  tap(in_view("tab_leaderboards"));
  ASSERT_EQ(kit().view(), View::leaderboards);
  EXPECT_EQ(text_of(in_view("summary")), "Best 450  \xc2\xb7  Rank #3");
  tap(in_view("board_score"));
  EXPECT_EQ(kit().view(), View::leaderboard);
}

TEST(LeaderboardDb, KeepsScoresAcrossRunsAndMovesADamagedFileAside) {
  const fs::path dir = temp_path("games_kit_db");
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string path = (dir / "games_kit.db").string();
  {
    // Each block closes its database before the next one opens the file, so what the second reads
    // must have come from disk.
    LeaderboardDb db(path);
    ASSERT_TRUE(db.persistent());
    db.submit("O'Brien; DROP TABLE scores", "score", 7);  // names are data, never SQL
    db.set_last_player("O'Brien; DROP TABLE scores");
  }
  {
    LeaderboardDb db(path);
    EXPECT_EQ(db.best("O'Brien; DROP TABLE scores", "score"), 7);
    EXPECT_EQ(db.last_player(), "O'Brien; DROP TABLE scores");
    EXPECT_EQ(db.rank("O'Brien; DROP TABLE scores", "score"), 1);
    // Rank 0 stands for a player without a score; real ranks start at 1.
    EXPECT_EQ(db.rank("nobody", "score"), 0);
  }
  // SQLite's write-ahead log and shared-memory files belong to the old database; with them gone,
  // the overwritten main file is all that the next open finds.
  fs::remove(path + "-wal");
  fs::remove(path + "-shm");
  std::ofstream(path, std::ios::binary | std::ios::trunc) << "this is not a database, but somebody's bytes";
  {
    LeaderboardDb db(path);
    EXPECT_TRUE(db.persistent()) << "started afresh";
    EXPECT_TRUE(db.standings("score").empty());
    db.submit("Ada", "score", 3);
  }
  int kept = 0;
  // The suffix after "corrupt-" is left open, so files are matched by prefix. Each one whose
  // content equals the damaged bytes adds 1, and the total must be exactly 1: neither lost nor
  // copied twice.
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind("games_kit.db.corrupt-", 0) == 0) {
      std::ifstream in(e.path());
      std::string bytes((std::istreambuf_iterator<char>(in)), {});
      kept += bytes == "this is not a database, but somebody's bytes";
    }
  EXPECT_EQ(kept, 1) << "the damaged file is kept byte for byte";
  fs::remove_all(dir);
}

class LeaderboardByHandTest : public GamesKitTest, public ::testing::WithParamInterface<Hand> {};

TEST_P(LeaderboardByHandTest, TheLeaderboardOpensFromTheMainScreenAfterSigningIn) {
  load();
  g().bestScore(77);
  Object* control_ = control("main", "bt_leaderboard");
  tap_with(GetParam(), control_);
  ASSERT_EQ(kit().view(), View::sign_in);
  EXPECT_EQ(g().st_game(), game::en_game::main) << "the press was the control's, not the start of a run";
  Object* field = in_view("name");
  ASSERT_NE(field, nullptr);
  // The field comes already filled in, so pressing sign-in without typing is enough, and the board
  // then names the player "Player".
  EXPECT_EQ(field->get_component<input_field>()->get_text(), "Player");
  tap_with(GetParam(), in_view("bt_sign_in"));
  run_seconds(static_cast<float>(kLatency) + 0.1f);
  ASSERT_EQ(kit().view(), View::leaderboard) << "the board asked for opens once signed in";
  EXPECT_EQ(text_of(in_view("player")), "Player");

  // Reports go in from now on: the main screen after a clear reports the stored best.
  tap_with(GetParam(), in_view("bt_close"));
  EXPECT_EQ(kit().view(), View::none);
  // The best of 77 was set before the sign-in; this explicit report is what the board's "Best 77"
  // below relies on.
  sm().reportScore_clear();
  tap_with(GetParam(), control_);
  ASSERT_EQ(kit().view(), View::leaderboard) << "signed in: no dialog the second time";
  EXPECT_EQ(text_of(in_view("best")), "Best 77");
  EXPECT_EQ(text_of(in_view("rank")), "Rank #1  \xc2\xb7  Players on this device: 1");
}

INSTANTIATE_TEST_SUITE_P(ByHand, LeaderboardByHandTest, ::testing::Values(Hand::mouse, Hand::finger),
                         [](const ::testing::TestParamInfo<Hand>& i) { return hand_name(i.param); });

}  // namespace
}  // namespace unveil::testing
