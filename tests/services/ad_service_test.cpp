// The ad service: its lifetime across reloads, load retries on game time, the rewarded path to a
// revive, the revive button's faces, and the score report's sign-in gate.
#include "engine/core/install.h"
#include "engine/headless/headless_device.h"
#include "services/rewardIsReadyChecker.h"
#include "services/service_manager.h"
#include "services/zelmarAppLovin.h"
#include "ui/ui_fixture.h"

namespace unveil::testing {
namespace {

// Checks the ad service against LocalAds, where a test decides whether loads fill, can place an
// advertisement by hand and can count the requests. Loading the scene brings up the service; a
// frame later the SDK's report reaches it and the first load of each unit goes out. From there the
// tests follow failures into timed retries, and shown advertisements into a revive and the next
// load. Retry waits run on game time, so the tests measure them with the game's clock.
constexpr float kTolerance = 1.5f * (1.0f / 60.0f);  // a retry lands on a frame boundary

class AdServiceTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    device.set_network_reachable(true);
    install_device(&device);
  }
  // The installed device is a member of this fixture, so the global pointer to it must be cleared
  // before the fixture is destroyed.
  void TearDown() override {
    ScreensTest::TearDown();
    install_device(nullptr);
  }

  zelmarAppLovin& service() { return *zelmarAppLovin::instance; }
  static LocalAds& sdk() { return default_ads(); }

  /// Game seconds until the SDK is next asked to load for `unit`; -1 if not within `max_seconds`.
  float seconds_to_next_load(const std::string& unit, float max_seconds = 20) {
    // Only requests made after this call count, so one already sent is not mistaken for the retry.
    // The result is game time, while the limit counts frames; the -1 of a timeout then fails the
    // callers' comparisons.
    const int before = sdk().load_requests(unit);
    const float t0 = time::time();
    for (int f = 0; f < static_cast<int>(max_seconds * 60) && sdk().load_requests(unit) == before; ++f) run_frames(1);
    return sdk().load_requests(unit) > before ? time::time() - t0 : -1;
  }

  /// A run that has just ended in game over, with its screen open.
  void game_over() {
    g().setToGame();
    g().st_play(game::en_play::over);
    run_frames(1);
  }

  // The button is looked up afresh at every call, so the game over screen has to exist by then.
  rewardIsReadyChecker& checker() { return *control("game/over", "bt_revive")->get_component<rewardIsReadyChecker>(); }

  HeadlessDevice device;
};

TEST_F(AdServiceTest, NothingLoadsBeforeTheSdkReportsItselfInitialised) {
  register_content();
  // Loading the scene without running a frame exposes the moment when the SDK already calls itself
  // initialised but the service has not heard of it, so no load may have gone out.
  scenes::load_scene_now("game");
  EXPECT_TRUE(sdk().initialized());
  EXPECT_TRUE(sdk().has_sdk_key());
  EXPECT_EQ(sdk().load_requests(service().interstitialAdUnitId), 0);
  EXPECT_EQ(log_count("sdk init complete"), 0);
  run_frames(1);
  EXPECT_EQ(log_count("sdk init complete"), 1);
  EXPECT_EQ(sdk().load_requests(service().interstitialAdUnitId), 1);
  EXPECT_EQ(sdk().load_requests(service().rewardedAdUnitId), 1);
  for (const std::string& line : log) EXPECT_EQ(line.find(service().sdkKey), std::string::npos) << line;
}

TEST_F(AdServiceTest, AReloadKeepsTheFirstServiceAndTheCopyRemovesItself) {
  load();
  run_frames(1);  // the first loads have failed
  zelmarAppLovin* first = zelmarAppLovin::instance;
  ASSERT_NE(first, nullptr);
  // The 3 serves as a mark: finding it after the reload shows that the same service carried on
  // with its state. The two frames that follow are far shorter than a retry wait, so no new
  // failure changes it.
  first->retryAttempt_i = 3;
  g().resetAll();
  run_frames(2);
  EXPECT_EQ(zelmarAppLovin::instance, first);
  EXPECT_EQ(zelmarAppLovin::instance->retryAttempt_i, 3);
  EXPECT_EQ(log_count("sdk init complete"), 1) << "the SDK starts once per run of the program";
  int services = 0;
  for (Object* root : scene_roots()) services += root->get_component<zelmarAppLovin>() != nullptr;
  EXPECT_EQ(services, 1);
}

class AdRetryTest : public AdServiceTest, public ::testing::WithParamInterface<AdKind> {};

TEST_P(AdRetryTest, FailedLoadsWaitTwoFourEightSecondsAndASuccessStartsTheCountAgain) {
  load();
  const bool rewarded = GetParam() == AdKind::rewarded;
  const std::string unit = rewarded ? service().rewardedAdUnitId : service().interstitialAdUnitId;
  // A reference to the service's own counter, so the later checks read its current value.
  int32_t& attempts = rewarded ? service().retryAttempt_r : service().retryAttempt_i;

  // Each wait is 2 to the power of the failures so far: 2, 4, then 8 s. The tolerance of one and a
  // half frames, 0.025 s, covers a retry that lands on the next frame.
  EXPECT_NEAR(seconds_to_next_load(unit), 2, kTolerance);
  EXPECT_NEAR(seconds_to_next_load(unit), 4, kTolerance);
  // The setting reaches only loads requested after it. The third request is already out and still
  // fails, which gives the 8 s wait; the fourth is the one that fills.
  sdk().set_fill_every_load(true);
  EXPECT_NEAR(seconds_to_next_load(unit), 8, kTolerance);
  EXPECT_EQ(attempts, 3);
  // The count is still 3 when the fourth request goes out, because the reset comes with its answer
  // a frame later.
  run_frames(1);
  EXPECT_EQ(attempts, 0) << "a loaded advertisement resets the count";

  // Shown and closed: the next load goes out at once, and its failure waits 2 s again.
  sdk().set_fill_every_load(false);
  // The code "none" keeps the rewarded case from reviving anything; only the closing and the load
  // that follows matter here.
  rewarded ? service().showRewardAd("none") : service().showInterstitialAd();
  EXPECT_NEAR(seconds_to_next_load(unit, 0.1f), 0, kTolerance);
  EXPECT_NEAR(seconds_to_next_load(unit), 2, kTolerance);
  EXPECT_EQ(attempts, 1);
}

INSTANTIATE_TEST_SUITE_P(BothKinds, AdRetryTest, ::testing::Values(AdKind::interstitial, AdKind::rewarded),
                         [](const ::testing::TestParamInfo<AdKind>& i) {
                           return i.param == AdKind::rewarded ? "rewarded" : "interstitial";
                         });

TEST_F(AdServiceTest, RetriesStandStillWhileTheGameIsPaused) {
  load();
  const std::string unit = service().rewardedAdUnitId;
  run_frames(1);
  time::set_time_scale(0);
  // Ten seconds of frames would cover the 2 s wait five times over. With the clock stopped none of
  // it counts, and the full wait is still to come afterwards.
  run_seconds(10);
  EXPECT_EQ(sdk().load_requests(unit), 1);
  time::set_time_scale(1);
  EXPECT_NEAR(seconds_to_next_load(unit), 2, kTolerance);
}

TEST_F(AdServiceTest, OnlyAWatchedRewardWithTheCodeReviveRevivesAndOnlyOnce) {
  struct Case { const char* code; bool watched_to_end; int revivals; };
  // The code is compared with case, so "Revive" earns nothing even when watched to the end.
  const Case cases[] = {{"revive", true, 1}, {"revive", false, 0}, {"Revive", true, 0}};
  load();
  for (const Case& c : cases) {
    game_over();
    sdk().load_local(service().rewardedAdUnitId, c.watched_to_end);
    const int loads = sdk().load_requests(service().rewardedAdUnitId);
    service().showRewardAd(c.code);
    EXPECT_EQ(service().rewardCode, c.code);
    run_frames(1);
    EXPECT_EQ(sdk().load_requests(service().rewardedAdUnitId), loads + 1) << "closing it loads the next at once";
    run_seconds(1);
    EXPECT_EQ(g().revive_count, c.revivals) << c.code << (c.watched_to_end ? " watched" : " closed early");
    EXPECT_EQ(g().st_play(), c.revivals ? game::en_play::play : game::en_play::over);
    // The first case leaves revive_count at 1 and the next expects 0, so the run has to be ended
    // and a new one started between cases.
    g().giveUp();
  }
}

TEST_F(AdServiceTest, PressingReviveWithNothingLoadedOnlyRaisesTheFlagForFiveSeconds) {
  load();
  game_over();
  run_frames(1);
  ASSERT_EQ(checker().st(), rewardIsReadyChecker::state::loading);
  ASSERT_TRUE(until_armed(control("game/over", "bt_revive")));
  tap(control("game/over", "bt_revive"));
  EXPECT_TRUE(service().wasTryShowAds);
  EXPECT_EQ(service().rewardCode, "");
  EXPECT_EQ(sdk().shown(service().rewardedAdUnitId), 0);
  run_seconds(3);
  service().showRewardAd("revive");
  // This is 5.05 s after the tap but only 2.05 s after the second attempt, whose own time would
  // keep the flag up until 8 s.
  run_seconds(2.05f);
  EXPECT_FALSE(service().wasTryShowAds) << "the first attempt's 5 s clear the flag";
  EXPECT_EQ(g().revive_count, 0);
  EXPECT_EQ(g().st_play(), game::en_play::over);
}

TEST_F(AdServiceTest, TheReviveButtonShowsReadyLoadingOrNoNetwork) {
  using state = rewardIsReadyChecker::state;
  struct Case { bool network; bool loaded; state face; };
  // The unloaded rows come first because nothing in the loop takes a loaded advertisement away
  // again. The rows after them show that a missing network outranks a loaded advertisement.
  const Case cases[] = {{true, false, state::loading},
                        {false, false, state::noWifi},
                        {false, true, state::noWifi},
                        {true, true, state::ready},
                        {false, true, state::noWifi}};
  load();
  g().setToGame();
  g().st_play(game::en_play::over);
  // The face is chosen during a frame, and none has run since the screen opened.
  EXPECT_EQ(checker().st(), state::idle) << "before its first frame";
  for (const Case& c : cases) {
    device.set_network_reachable(c.network);
    if (c.loaded) sdk().load_local(service().rewardedAdUnitId);
    run_frames(1);
    rewardIsReadyChecker& ch = checker();
    EXPECT_EQ(ch.st(), c.face) << c.network << c.loaded;
    EXPECT_EQ(ch.normal->active_self(), c.face == state::ready);
    EXPECT_EQ(ch.loading->active_self(), c.face == state::loading);
    EXPECT_EQ(ch.wifi->active_self(), c.face == state::noWifi);
    // The button stays pressable in every face, so a press with nothing loaded still counts as an
    // attempt.
    EXPECT_TRUE(ch.bt->interactable);
  }
}

TEST_F(AdServiceTest, GameOverThenAWatchedRewardedAdvertisementRevivesTheRun) {
  load();
  tap_at(open_field());
  ASSERT_EQ(g().st_game(), game::en_game::game);
  g().st_play(game::en_play::over);
  // Placed before the first frame of the game over screen, so the checker already finds it when it
  // first looks.
  sdk().load_local(service().rewardedAdUnitId);
  run_frames(1);
  ASSERT_TRUE(ui_manager::isOpen("game/over"));
  ASSERT_EQ(checker().st(), rewardIsReadyChecker::state::ready);

  ASSERT_TRUE(until_armed(control("game/over", "bt_revive")));
  tap(control("game/over", "bt_revive"));
  // LocalAds has no overlay to wait for or close: reward and closing both arrive within this one
  // frame.
  run_frames(1);
  EXPECT_EQ(sdk().shown(service().rewardedAdUnitId), 1);
  EXPECT_EQ(g().st_play(), game::en_play::play);
  EXPECT_EQ(g().st_game(), game::en_game::game);
  EXPECT_EQ(g().revive_count, 1);
  EXPECT_FALSE(ui_manager::isOpen("game/over"));
  EXPECT_TRUE(ui_manager::isOpen("game/unpause"));
}

TEST_F(AdServiceTest, EveryInterstitialRequestIsLoggedAndOnlyALoadedOneIsShown) {
  load();
  zelmarAppLovin& ads_service = service();
  ads_service.showInterstitialAd();
  ads_service.showInterstitialAd();
  EXPECT_EQ(log_count("show interstitial ad"), 2);
  EXPECT_EQ(sdk().shown(ads_service.interstitialAdUnitId), 0);
  sdk().load_local(ads_service.interstitialAdUnitId);
  ads_service.showInterstitialAd();
  // The first call used up the advertisement, and no frame has run in which another could load, so
  // this request shows nothing.
  ads_service.showInterstitialAd();
  EXPECT_EQ(sdk().shown(ads_service.interstitialAdUnitId), 1);
}

TEST_F(AdServiceTest, TheScoreReportSendsTheStoredBestScoreOnlyWhenSignedIn) {
  load();
  g().bestScore(41);
  service_manager::instance->reportScore_clear();
  EXPECT_TRUE(default_games_services().reported().empty());
  default_games_services().sign_in();
  // The report made while signed out was dropped and not queued, so exactly one arrives after the
  // sign-in.
  service_manager::instance->reportScore_clear();
  ASSERT_EQ(default_games_services().reported().size(), 1u);
  EXPECT_EQ(default_games_services().reported()[0].score, 41);
}

}  // namespace
}  // namespace unveil::testing
