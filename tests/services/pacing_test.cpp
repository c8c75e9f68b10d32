// What a new player is shown by the advertising and offer kits: offer cards paced by launches (none
// on the first, at most one on each later one), and a ten-minute session played by the human-like
// scripted player over a fresh store, whose report counts the interstitials and offer cards it met.
#include <filesystem>
#include <string>
#include <vector>

#include "services/kits_fixture.h"
#include "services/tapjoy_manager.h"
#include "support/run_program.h"
#include "support/temp_path.h"

namespace unveil::testing {
namespace {

class OfferPacingTest : public KitsTest {
 protected:
  /// A launch of the program over the same store: a fresh world and kits, the game scene, the
  /// offer kit connected; then `seconds` of frames with every card closed as it shows.
  void launch(const NetworkSettings& n, float seconds) {
    World::get().reset();
    make_kits(n);
    load();
    kits->started();
    for (int f = 0; f < static_cast<int>(seconds * 60); ++f) {
      run_frames(1);
      if (kits->offers.showing()) {
        ++cards_;
        run_seconds(1);
        kits->offers.dismiss();
      }
    }
  }
  int cards_ = 0;
};

TEST_F(OfferPacingTest, NoCardOnTheFirstLaunchAndAtMostOneOnEachLaterOne) {
  NetworkSettings n = plain_network();
  n.offers_quiet_launches = 1;
  n.offers_per_launch = 1;
  for (int launch_number = 1; launch_number <= 3; ++launch_number) {
    SCOPED_TRACE("launch " + std::to_string(launch_number));
    cards_ = 0;
    launch(n, 20);
    EXPECT_EQ(kits->offers.launch(), launch_number);
    EXPECT_TRUE(kits->offers.connected());
    EXPECT_EQ(cards_, launch_number == 1 ? 0 : 1);
    EXPECT_EQ(kits->offers.cards_shown(), cards_);
    if (launch_number > 1) {
      EXPECT_EQ(tapjoy_manager::instance->tapjoyPlacementN, 1) << "Lobby2 is not shown after Lobby1";
      EXPECT_FALSE(kits->offers.is_content_ready(tapjoy_manager::instance->tapjoyPlacement2));
    }
  }
}

class InterstitialFlowTest : public KitsTest {
 protected:
  /// A run from the main screen that ends in game over and goes home by the home button.
  void run_to_home() {
    tap_at(open_field());
    ASSERT_EQ(g().st_game(), game::en_game::game);
    g().st_play(game::en_play::over);
    Object* home = control("game/over", "bt_home");
    for (int f = 0; f < 180 && !home->active_in_hierarchy(); ++f) run_frames(1);
    ASSERT_TRUE(until_armed(home));
    tap(home);
    ASSERT_EQ(g().st_game(), game::en_game::main);
    run_frames(1);
  }
  /// Closes the interstitial on the screen once it may be closed; false when none shows.
  bool close_interstitial() {
    if (!kits->ads.showing()) return false;
    run_seconds(5.1f);
    tap(in_overlay(kits->ads.overlay(), "bt_close"));
    return !kits->ads.showing();
  }
  /// Frames on the main screen until the pacing has counted `t` seconds of play.
  void play_until(double t) {
    for (int f = 0; f < 36000 && kits->ads.play_seconds() < t; ++f) run_frames(1);
  }
};

TEST_F(InterstitialFlowTest, ReturnsToTheMainScreenShowOneInterstitialPerThreeMinutesOfPlayAfterTheFirstThree) {
  NetworkSettings n = plain_network();
  const NetworkSettings paced;  // the kits' own pacing
  n.interstitial_first_seconds = paced.interstitial_first_seconds;
  n.interstitial_interval_seconds = paced.interstitial_interval_seconds;
  n.interstitial_after_rewarded_seconds = paced.interstitial_after_rewarded_seconds;
  make_kits(n);
  load();
  // The first run ends, is revived through a watched rewarded advertisement, and ends again.
  play_until(20);
  tap_at(open_field());
  g().st_play(game::en_play::over);
  Object* revive = control("game/over", "bt_revive");
  ASSERT_TRUE(until_armed(revive));
  tap(revive);
  ASSERT_TRUE(kits->ads.showing());
  run_seconds(15.1f);
  tap(in_overlay(kits->ads.overlay(), "bt_close"));
  run_frames(2);
  ASSERT_EQ(g().st_play(), game::en_play::play);
  g().st_play(game::en_play::over);
  Object* home = control("game/over", "bt_home");
  for (int f = 0; f < 180 && !home->active_in_hierarchy(); ++f) run_frames(1);
  ASSERT_TRUE(until_armed(home));
  tap(home);
  EXPECT_FALSE(kits->ads.showing()) << "not in the first three minutes";
  int shown = 0;
  double last = -1e9;
  // Returns every 40 s of play for ten minutes: one interstitial at the first return after each
  // three minutes of play, the others none.
  for (double at = 40; at < 600; at += 40) {
    SCOPED_TRACE("return at " + std::to_string(at) + " s of play");
    play_until(at);
    run_to_home();
    const bool expected = kits->ads.play_seconds() >= 180 && kits->ads.play_seconds() - last >= 180;
    ASSERT_EQ(kits->ads.showing(), expected);
    if (expected) {
      ++shown;
      last = kits->ads.play_seconds();
      ASSERT_TRUE(close_interstitial());
    }
  }
  EXPECT_EQ(shown, 2) << "at the first returns after 180 and 360 s of play";
}

/// The integer after `"key": ` in a one-line JSON report; -1 when absent.
long long field(const std::string& json, const std::string& key) {
  size_t at = json.find("\"" + key + "\": ");
  return at == std::string::npos ? -1 : std::stoll(json.substr(at + key.size() + 4));
}
/// The numbers of the list after `"key": `.
std::vector<double> list_field(const std::string& json, const std::string& key) {
  std::vector<double> out;
  size_t at = json.find("\"" + key + "\": [");
  if (at == std::string::npos) return out;
  size_t i = at + key.size() + 5;
  const size_t end = json.find(']', i);
  while (i < end) {
    size_t used = 0;
    out.push_back(std::stod(json.substr(i, end - i), &used));
    i += used;
    while (i < end && (json[i] == ',' || json[i] == ' ')) ++i;
  }
  return out;
}

TEST(AdPacingProgram, TenMinutesOfAFreshPlayerSeeAtMostThreeInterstitialsNoneEarlyAndAtMostOneCard) {
  const std::string bin = program_path();
  ASSERT_TRUE(std::filesystem::exists(bin)) << bin;
  // The kits' own network, and --ads fill: every request fills, but the pacing holds all the same.
  for (const char* ads : {"", "fill"}) {
    SCOPED_TRACE(std::string("--ads ") + ads);
    const std::string dir = temp_path("pacing");
    std::filesystem::remove_all(dir);
    double last = -1e9;  // play time of the last interstitial, over both launches
    for (int launch = 1; launch <= 2; ++launch) {
      SCOPED_TRACE("launch " + std::to_string(launch));
      std::vector<std::string> args = {"--headless", "--autoplay=human", "--seed", std::to_string(10 + launch),
                                       "--frames", "36000", "--report", "--data-dir", dir};
      if (*ads) args.insert(args.end(), {"--ads", ads});
      const ProgramRun run = run_program(args);
      ASSERT_EQ(run.status, 0) << run.err;
      const std::string& r = run.out;
      const long long shown = field(r, "interstitials_shown");
      const std::vector<double> at = list_field(r, "interstitials_at_play_seconds");
      ASSERT_GE(shown, 0) << r;
      EXPECT_EQ(static_cast<long long>(at.size()), shown) << r;
      EXPECT_LE(shown, 3) << r;
      if (launch == 1) {
        EXPECT_GE(shown, 1) << "ten minutes are long enough for one: " << r;
        for (double t : at) EXPECT_GE(t, 180) << "none in the first three minutes of play: " << r;
      }
      for (double t : at) {
        EXPECT_GE(t - last, 180) << "three minutes of play between two: " << r;
        last = t;
      }
      const long long cards = field(r, "offer_cards_shown");
      if (launch == 1) {
        EXPECT_EQ(cards, 0) << r;
      }
      else EXPECT_TRUE(cards == 0 || cards == 1) << r;
      EXPECT_GT(field(r, "autoplay_runs"), 1) << r;
    }
    std::filesystem::remove_all(dir);
  }
}

}  // namespace
}  // namespace unveil::testing
