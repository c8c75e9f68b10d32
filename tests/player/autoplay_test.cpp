// The scripted player on the real game scene: from a fresh store it clears stage 1 through the
// input queue alone, by mouse and by touch.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "app/autoplay.h"
#include "collection/util.h"
#include "engine/core/world.h"
#include "platform/input.h"
#include "support/game_scene_fixture.h"
#include "support/temp_path.h"

extern char** environ;

namespace unveil {
namespace {

class AutoplayTest : public testing::GameSceneTest {
 protected:
  void start(uint64_t seed) {
    load(seed);
    World::get().hooks().before_frame = [this] { player.step(); };
  }
  void TearDown() override {
    World::get().hooks().before_frame = {};
    GameSceneTest::TearDown();
  }
  Autoplayer player;
};

/// The same player by mouse and by touch.
class AutoplayInputTest : public AutoplayTest, public ::testing::WithParamInterface<AutoplayInput> {};

TEST_P(AutoplayInputTest, ClearsStageOneFromAFreshStore) {
  player.set_input(GetParam());
  start(1);
  ASSERT_EQ(g().bestStage(), 1);
  const int statue = tower().statueNum, variant = tower().texNum;
  // Blocks leaving the tower's books, counted apart from the score: a sub-stage advances only
  // once every block it had left has popped.
  int popped = 0;
  for (int f = 0; f < 60 * 120 && g().bestStage() == 1; ++f) {
    const int left = tower().leftObjNum, sub = g().stageSub;
    run_frames(1);
    popped += g().stageSub != sub ? left : left - tower().leftObjNum;
  }
  EXPECT_EQ(g().bestStage(), 2);
  EXPECT_EQ(player.stats().game_overs, 0);
  EXPECT_EQ(g().bestScore(), popped);
  EXPECT_EQ(g().bestScore(), 216);  // two sub-stages of 108 blocks
  auto record = util::loadStatue(statue);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(*record, (std::vector<int>{variant, variant}));
}

INSTANTIATE_TEST_SUITE_P(ByMouseAndByTouch, AutoplayInputTest, ::testing::Values(AutoplayInput::mouse, AutoplayInput::touch),
                         [](const auto& info) { return info.param == AutoplayInput::touch ? "touch" : "mouse"; });

TEST_F(AutoplayTest, AHumanHandLiftsBetweenSubStagesAndStillClears) {
  const Autoplayer::HumanHand hand;
  player = Autoplayer(hand, 7);
  start(2);
  int64_t advanced = -1, regripped = -1;
  int64_t f = 0;
  for (; f < 60 * 180 && g().bestStage() == 1; ++f) {
    const int sub = g().stageSub;
    run_frames(1);
    if (g().stageSub != sub && advanced < 0) advanced = f;
    if (advanced >= 0 && f > advanced + 1 && f <= advanced + hand.lift_min) {
      ASSERT_FALSE(input::get_mouse_button(0)) << "the finger is up " << f - advanced << " frames after the advance";
    }
    if (advanced >= 0 && regripped < 0 && f > advanced + 1 && input::get_mouse_button(0)) regripped = f;
  }
  EXPECT_EQ(g().bestStage(), 2) << "cleared in " << f << " frames";
  EXPECT_EQ(player.stats().game_overs, 0);
  ASSERT_GE(advanced, 0);
  EXPECT_GT(regripped - advanced, hand.lift_min);
  EXPECT_LE(regripped - advanced, hand.lift_max + 4) << "and grips again a moment later";
}

/// Removes `"key": value, ` from a one-line JSON report.
void drop_field(std::string& text, const std::string& key) {
  size_t w = text.find("\"" + key + "\": ");
  if (w != std::string::npos) text.erase(w, text.find(',', w) + 2 - w);
}

/// The program's --report of a seeded headless autoplay run.
std::string seeded_report(const std::string& dir, const char* input = "mouse") {
  std::filesystem::remove_all(dir);
  std::string out = testing::run_program({"--headless", "--autoplay", "--autoplay-input", input, "--seed", "5",
                                          "--frames", "2400", "--report", "--data-dir", dir})
                        .out;
  std::filesystem::remove_all(dir);
  return out;
}

TEST(AutoplayProgram, SeededRunGivesTheSameReportTwiceAndTheSameByTouch) {
  // The program sits next to the test binary unless UNVEIL_BIN names it.
  const std::string bin = testing::program_path();
  ASSERT_TRUE(std::filesystem::exists(bin)) << bin;
  const std::string dir = testing::temp_path("autoplay_twice");
  // Wall times aside, a seeded run reports the same every time.
  auto stable = [](std::string text) {
    drop_field(text, "wall_seconds");
    drop_field(text, "first_frame_seconds");
    return text;
  };
  const std::string raw = seeded_report(dir);
  EXPECT_NE(raw.find("\"first_frame_seconds\": "), std::string::npos) << "drawn or not, the first frame is timed: " << raw;
  const std::string first = stable(raw);
  ASSERT_NE(first.find("\"autoplay_stages_cleared\": "), std::string::npos) << first;
  EXPECT_EQ(first.find("\"autoplay_stages_cleared\": 0"), std::string::npos) << first;
  EXPECT_EQ(stable(seeded_report(dir)), first);
  // By touch the player plays the very same game.
  std::string by_touch = stable(seeded_report(dir, "touch"));
  ASSERT_NE(by_touch.find("\"autoplay_input\": \"touch\""), std::string::npos) << by_touch;
  drop_field(by_touch, "autoplay_input");
  std::string by_mouse = first;
  drop_field(by_mouse, "autoplay_input");
  EXPECT_EQ(by_touch, by_mouse);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace unveil
