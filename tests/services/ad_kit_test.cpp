// The advertising kit on the simulated network: what a load answers and when, the pacing,
// the overlays a player sees and closes, the order of their events, the game held still while one
// shows, and the player's road from game over through a watched advertisement back into play.
#include <thread>

#include "engine/core/input_state.h"
#include "platform/audio.h"
#include "services/kits_fixture.h"
#include "services/rewardIsReadyChecker.h"
#include "services/zelmarAppLovin.h"

namespace unveil::testing {
namespace {

// Drives the advertising kit by advancing frames on a simulated network, then checks load answers,
// pacing, overlays and events. Tests either give the SDK their own AdEvents or go through the ad
// service, which they reach only after load() has brought up the scene. Showing an advertisement
// stops the game clock and the audio until the player taps bt_close, so waits during a show are
// counted in frames and not in game time. The SDK is looked up through kits at each use, so the
// tests can replace the kits midway and still address the current one.
class AdKitTest : public KitsTest {
 protected:
  zelmarAppLovin& service() { return *zelmarAppLovin::instance; }
  NetworkAds& sdk() { return kits->ads; }
  /// Runs until the SDK holds an advertisement of the unit, at most `seconds`.
  bool run_until_ready(const std::string& unit, float seconds = 5) {
    // Readiness is tested before each frame, so an advertisement already held costs no frames. The
    // default limit of 5 s allows 300 frames, and the query after the loop tells success from
    // running out of time.
    for (int f = 0; f < static_cast<int>(seconds * 60) && !sdk().is_ready(AdKind::rewarded, unit); ++f) run_frames(1);
    return sdk().is_ready(AdKind::rewarded, unit);
  }
  // The run has to be started before it can be put into game over; the frame afterwards lets the
  // game react to the new state.
  void game_over() {
    g().setToGame();
    g().st_play(game::en_play::over);
    run_frames(1);
  }
};

TEST_F(AdKitTest, ALoadAnswersAfterTheLatencyOnTheMainThreadWithTheNetworksOutcome) {
  struct Case {
    const char* what;
    double fill, failure;
    bool offline;
    NetworkAds::Mode mode;
    int error;  // 0: loaded
  };
  // The last five rows show which setting wins: a forced mode overrides the network's fill rate in
  // both directions, but being offline beats even Mode::fill and still gives kNoNetwork.
  const Case cases[] = {
      {"filled", 1, 0, false, NetworkAds::Mode::network, 0},
      {"no fill", 0, 0, false, NetworkAds::Mode::network, NetworkAds::kNoFill},
      {"server error", 1, 1, false, NetworkAds::Mode::network, NetworkAds::kServerError},
      {"offline", 1, 0, true, NetworkAds::Mode::network, NetworkAds::kNoNetwork},
      {"--ads fill on a network that fills nothing", 0, 0, false, NetworkAds::Mode::fill, 0},
      {"--ads nofill", 1, 0, false, NetworkAds::Mode::nofill, NetworkAds::kNoFill},
      {"--ads fail", 1, 0, false, NetworkAds::Mode::fail, NetworkAds::kServerError},
      {"--ads fill offline", 1, 0, true, NetworkAds::Mode::fill, NetworkAds::kNoNetwork},
  };
  for (const Case& c : cases) {
    NetworkSettings n = plain_network();
    n.fill_rate = c.fill;
    n.failure_rate = c.failure;
    n.offline = c.offline;
    make_kits(n, c.mode);
    bool inited = false;
    // The load below waits until this callback has had 0.6 s to arrive, so its latency is measured
    // from a kit that has finished starting.
    sdk().initialize([&] { inited = true; });
    run_seconds(0.6f);
    ASSERT_TRUE(inited) << c.what << ": starting up answers even offline";

    int loaded = 0, error = 0;
    std::thread::id on;
    AdEvents e;
    // The handlers write to locals of this loop pass by reference, so the load has to be answered
    // before the pass ends.
    e.loaded = [&](std::string_view) { ++loaded; on = std::this_thread::get_id(); };
    e.load_failed = [&](std::string_view, int code) { error = code; on = std::this_thread::get_id(); };
    sdk().set_events(AdKind::rewarded, e);
    sdk().load(AdKind::rewarded, "00000000000000b2");
    // Together with the 0.1 s run below this brackets the latency: no answer at 0.45 s, exactly
    // one by 0.55 s.
    run_seconds(0.45f);
    EXPECT_EQ(loaded + error, 0) << c.what << ": nothing before the latency";
    run_seconds(0.1f);
    EXPECT_EQ(loaded, c.error == 0 ? 1 : 0) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
    // A default thread id matches no running thread, so this also fails when neither handler was
    // called.
    EXPECT_EQ(on, std::this_thread::get_id()) << c.what << ": delivered on the main thread";
    EXPECT_EQ(sdk().is_ready(AdKind::rewarded, "00000000000000b2"), c.error == 0) << c.what;
  }
}

TEST_F(AdKitTest, InterstitialsWaitForThreeMinutesOfPlayThenComeOnceEveryThreeAndNotAfterARewarded) {
  NetworkSettings n = plain_network();
  // All three limits are measured against play_seconds(), which stands still while the game is
  // paused, not against elapsed time.
  n.interstitial_first_seconds = 180;
  n.interstitial_interval_seconds = 180;
  n.interstitial_after_rewarded_seconds = 60;
  make_kits(n);
  load();
  const std::string unit = service().interstitialAdUnitId;
  auto ready = [&] { return sdk().is_ready(AdKind::interstitial, unit); };
  // Frames until the pacing has counted `t` seconds of play (at most 10 minutes of frames).
  auto play_until = [&](double t) {
    // The 36000 frames are 600 s at 60 a second, a limit that ends the loop if the play time stops
    // counting. The assertion below leaves only this lambda, so the test itself carries on after a
    // failure.
    for (int f = 0; f < 36000 && sdk().play_seconds() < t; ++f) run_frames(1);
    ASSERT_GE(sdk().play_seconds(), t);
  };
  // The wait must be long enough for bt_close to have appeared; for a rewarded advertisement it
  // must also pass 15 s if the reward is to be earned.
  auto watch = [&](AdKind kind, const std::string& id, float seconds) {
    sdk().show(kind, id);
    ASSERT_TRUE(sdk().showing());
    run_seconds(seconds);
    tap(in_overlay(sdk().overlay(), "bt_close"));
    ASSERT_FALSE(sdk().showing());
  };

  play_until(170);
  EXPECT_FALSE(ready()) << "the first three minutes of play see none";
  time::set_time_scale(0);  // paused: the clock stands, and so does the play time
  run_seconds(60);
  time::set_time_scale(1);
  // A full minute of frames went by at time scale 0. Starting just past 170, a total still under
  // 171 shows that none of it was counted.
  EXPECT_LT(sdk().play_seconds(), 171);
  play_until(181);
  EXPECT_TRUE(ready());
  service().showInterstitialAd();
  ASSERT_TRUE(sdk().showing());
  run_seconds(5.1f);
  tap(in_overlay(sdk().overlay(), "bt_close"));
  // The recorded moment is in play seconds, so the next limits can be added to it directly: still
  // closed at first + 170, open at first + 181.
  const double first = sdk().interstitials_shown().at(0);

  play_until(first + 170);
  EXPECT_FALSE(ready()) << "under three minutes of play after the last one";
  play_until(first + 181);
  EXPECT_TRUE(ready());
  EXPECT_TRUE(sdk().is_ready(AdKind::rewarded, service().rewardedAdUnitId)) << "rewarded advertisements are not paced";

  // By now the 180 s since the interstitial have passed, so only the 60 s after a rewarded
  // advertisement can hold the next one back: not ready at 50 s, ready at 61 s.
  watch(AdKind::rewarded, service().rewardedAdUnitId, 15.1f);
  const double rewarded_at = sdk().play_seconds();
  EXPECT_FALSE(ready()) << "not straight after a rewarded advertisement";
  play_until(rewarded_at + 50);
  EXPECT_FALSE(ready());
  play_until(rewarded_at + 61);
  EXPECT_TRUE(ready());

  // The play time is the player's, kept across launches.
  const double played = sdk().play_seconds();
  // The new kits read the totals back from the same store. The 10.5 s tolerance below admits a
  // stored play time that lags behind the running one, while the last interstitial is kept as
  // whole seconds.
  make_kits(n);
  run_frames(1);
  EXPECT_NEAR(kits->ads.play_seconds(), played, 10.5);
  EXPECT_EQ(store.get_int(NetworkAds::kLastInterstitialKey, -1), static_cast<int>(first));
}

TEST_F(AdKitTest, ShownAdvertisementsReportTheirEventsInOrderAndHoldTheGameStill) {
  struct Case {
    AdKind kind;
    float close_at;        // seconds after it shows when the player taps close
    bool close_shown;      // the close control is there at that moment
    std::vector<std::string> events;
  };
  // An interstitial has no close control at 2 s but has one at 5.1 s. A rewarded one can be closed
  // at 3 s, which forfeits the reward; at 15.1 s the reward is reported before the hiding.
  const Case cases[] = {
      {AdKind::interstitial, 2, false, {"displayed"}},
      {AdKind::interstitial, 5.1f, true, {"displayed", "hidden"}},
      {AdKind::rewarded, 3, true, {"displayed", "hidden"}},
      {AdKind::rewarded, 15.1f, true, {"displayed", "reward revive", "hidden"}},
  };
  for (const Case& c : cases) {
    // The first case ends with its advertisement still up and the clock stopped, so each case
    // needs a new world and new kits.
    World::get().reset();
    make_kits(plain_network());
    load();  // the screens take the taps
    run_seconds(0.6f);
    std::vector<std::string> events;
    AdEvents e;
    e.displayed = [&](std::string_view) { events.push_back("displayed"); };
    e.reward_received = [&](std::string_view, const AdReward& r) { events.push_back("reward " + r.label); };
    e.hidden = [&](std::string_view) { events.push_back("hidden"); };
    sdk().set_events(c.kind, e);
    sdk().load(c.kind, "unit");
    run_seconds(0.6f);
    // Clock and audio are put into a known running state, so the checks after show() see its own
    // effect and closing has a scale of 1 to return to.
    time::set_time_scale(1);
    audio().set_paused(false);
    sdk().show(c.kind, "unit");
    const float game_time = time::time();
    EXPECT_EQ(time::time_scale(), 0.0f);
    EXPECT_TRUE(audio().paused());
    run_seconds(c.close_at);
    // An exact comparison of floats is right here, because the clock must not advance by even one
    // frame.
    EXPECT_EQ(time::time(), game_time) << "the game's clock stands still";
    Object* close = in_overlay(sdk().overlay(), "bt_close");
    EXPECT_EQ(close != nullptr, c.close_shown);
    if (close) tap(close);
    run_frames(2);
    EXPECT_EQ(events, c.events) << (c.kind == AdKind::rewarded ? "rewarded" : "interstitial") << " closed at " << c.close_at;
    EXPECT_EQ(sdk().showing(), !c.close_shown);
    EXPECT_EQ(time::time_scale(), c.close_shown ? 1.0f : 0.0f) << "the clock runs again once it is closed";
    EXPECT_EQ(audio().paused(), !c.close_shown);
  }
}

TEST_F(AdKitTest, TheAdvertisementsControlsStayClearOfTheNotchAndTheHomeIndicator) {
  device.set_safe_area({0, 90, 720, 1100});  // 90 px covered at the foot, 90 at the head
  load();
  ASSERT_TRUE(run_until_ready(service().rewardedAdUnitId));
  service().showRewardAd("revive");
  run_frames(1);
  for (const char* name : {"bt_close", "badge", "progress"}) {
    Object* o = in_overlay(sdk().overlay(), name);
    ASSERT_NE(o, nullptr) << name;
    // The allowed band runs from y = 90 to 90 + 1100 = 1190 on a screen 1280 px high. Both edges
    // of the control are checked, so one that merely overlaps the band fails.
    const Rect r = o->get_component<rect_transform>()->screen_rect();
    EXPECT_GE(r.y, 90) << name;
    EXPECT_LE(r.y_max(), 1190) << name;
  }
  device.set_safe_area({0, 0, 720, 1280});
}

TEST_F(AdKitTest, TheRewardedAdvertisementShowsHowLongItRuns) {
  load();
  ASSERT_TRUE(run_until_ready(service().rewardedAdUnitId));
  service().showRewardAd("revive");
  run_frames(1);
  // The label is looked up once and read three times, so the overlay must update this object in
  // place. The two runs add up to 15.1 s, just past the 15 s the reward takes.
  Object* countdown = in_overlay(sdk().overlay(), "countdown");
  EXPECT_EQ(text_of(countdown), "Reward in 15 s");
  run_seconds(10);
  EXPECT_EQ(text_of(countdown), "Reward in 5 s");
  run_seconds(5.1f);
  EXPECT_EQ(text_of(countdown), "Reward earned");
}

TEST_F(AdKitTest, TwoShowAttemptsThreeSecondsApartAndAThirdClearOnTheFirstsClock) {
  make_kits(plain_network(), NetworkAds::Mode::nofill);  // nothing shows, so the game's clock runs
  load();
  struct Step {
    float at;
    bool attempt;
    bool flag;
  };
  // Each attempt runs its own 5 s; the first to end clears the flag, whoever set it last.
  const Step steps[] = {{0, true, true},    {2.9f, false, true}, {3, true, true},      {4.9f, false, true},
                        {5.1f, false, false}, {6.5f, true, true}, {7.9f, false, true}, {8.1f, false, false}};
  const float t0 = time::time();
  for (const Step& s : steps) {
    // Each wait is worked out from the start time, so rounding to whole frames does not add up
    // over the steps.
    run_seconds(s.at - (time::time() - t0));
    // The attempt at 3 s asks for an interstitial and the others for a rewarded advertisement,
    // because both requests share the one flag.
    if (s.attempt) (s.at == 3 ? service().showInterstitialAd() : service().showRewardAd("revive"));
    EXPECT_EQ(service().wasTryShowAds, s.flag) << "at " << s.at << " s";
  }
}

class AdPlayerTest : public AdKitTest, public ::testing::WithParamInterface<Hand> {};

TEST_P(AdPlayerTest, GameOverThenAWatchedRewardedAdvertisementRevivesAndPlayGoesOn) {
  load();
  tap_at(open_field());
  ASSERT_EQ(g().st_game(), game::en_game::game);
  ASSERT_TRUE(run_until_ready(service().rewardedAdUnitId)) << "a default network fills after its load time";
  g().st_play(game::en_play::over);
  run_frames(2);
  ASSERT_EQ(control("game/over", "bt_revive")->get_component<rewardIsReadyChecker>()->st(),
            rewardIsReadyChecker::state::ready);

  // A press counts only once the button is armed, so the tap has to wait for it after the screen
  // opens.
  ASSERT_TRUE(until_armed(control("game/over", "bt_revive")));
  tap_with(GetParam(), control("game/over", "bt_revive"));
  ASSERT_TRUE(sdk().showing());
  run_seconds(15.1f);
  EXPECT_EQ(g().st_play(), game::en_play::over) << "no revive before the player closes it";
  tap_with(GetParam(), in_overlay(sdk().overlay(), "bt_close"));
  run_frames(2);
  EXPECT_FALSE(sdk().showing());
  EXPECT_EQ(g().revive_count, 1);
  EXPECT_EQ(g().st_play(), game::en_play::play);
  EXPECT_TRUE(ui_manager::isOpen("game/unpause"));
  EXPECT_EQ(time::time_scale(), 1.0f);

  // Play on: the blade takes the next press and cuts.
  const int left = tower().leftObjNum;
  input::queue_pointer_down(0, open_field());
  for (int f = 0; f < 120; ++f) {
    // The pointer stays down and jumps 160 px sideways and back on alternate frames, giving 120
    // frames of strokes across the tower at y = 640.
    input::queue_pointer_move(0, {open_field().x + 160.0f * static_cast<float>(f % 2), 640});
    run_frames(1);
  }
  input::queue_pointer_up(0, open_field());
  run_frames(1);
  EXPECT_LT(tower().leftObjNum, left) << "the revived run cuts blocks again";
}

TEST_P(AdPlayerTest, ARunsReturnToMainShowsAnInterstitialThatThePlayerCloses) {
  load();
  run_seconds(2);  // the interstitial has loaded (no cap on this network)
  ASSERT_TRUE(sdk().is_ready(AdKind::interstitial, service().interstitialAdUnitId));
  game_over();
  run_seconds(1.5f);
  ASSERT_TRUE(until_armed(control("game/over", "bt_home")));
  tap_with(GetParam(), control("game/over", "bt_home"));
  run_frames(2);
  ASSERT_EQ(g().st_game(), game::en_game::main);
  ASSERT_TRUE(sdk().showing()) << "the return to main shows the loaded interstitial";
  EXPECT_EQ(in_overlay(sdk().overlay(), "bt_close"), nullptr) << "the countdown runs first";
  // On the main screen this same press starts a run, as the end of the test shows, so staying in
  // main proves that the overlay took it.
  tap_at(open_field());
  EXPECT_EQ(g().st_game(), game::en_game::main) << "a press on the advertisement does not start a run";
  run_seconds(5);
  tap_with(GetParam(), in_overlay(sdk().overlay(), "bt_close"));
  EXPECT_FALSE(sdk().showing());
  EXPECT_TRUE(ui_manager::isOpen("main"));
  tap_at(open_field());
  EXPECT_EQ(g().st_game(), game::en_game::game) << "the game answers again";
}

// Each player test runs once with the mouse and once with a finger, and hand_name supplies the
// suffix of the test's name.
INSTANTIATE_TEST_SUITE_P(ByHand, AdPlayerTest, ::testing::Values(Hand::mouse, Hand::finger),
                         [](const ::testing::TestParamInfo<Hand>& i) { return hand_name(i.param); });

}  // namespace
}  // namespace unveil::testing
