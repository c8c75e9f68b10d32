// The splash: when the end of the clip is detected (the two thresholds, the reads within a frame),
// that it is detected once, the second load 1.4 s later, and the ways out of a broken clip.
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>

#include "clip_encoder.h"
#include "engine/core/world.h"
#include "engine/video/video_player.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "content/content.h"
#include "content/splash_layout.h"
#include "startup/splash_main.h"
#include "support/temp_path.h"

namespace unveil::testing {
namespace {

/// A player whose reads are scripted: each call of time() takes the next value (the last one
/// repeats); it counts the reads.
class scripted_player : public Behaviour<scripted_player, TheoraVideoPlayer> {
 public:
  std::deque<double> reads;
  double clip_length = 5;
  int read_count = 0;
  double time() const override {
    auto* self = const_cast<scripted_player*>(this);
    ++self->read_count;
    double v = reads.empty() ? 0 : reads.front();
    if (reads.size() > 1) self->reads.pop_front();
    return v;
  }
  double length() const override { return clip_length; }
};

/// Records every time() the splash reads from a real player.
class recording_player : public Behaviour<recording_player, TheoraVideoPlayer> {
 public:
  mutable std::vector<double> seen;
  double time() const override {
    double t = TheoraVideoPlayer::time();
    seen.push_back(t);
    return t;
  }
};

class SplashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::get().reset();
    set_log_quiet(true);
    set_log_sink([this](LogLevel l, std::string_view s) {
      if (s == "video end") ++video_end;
      if (l != LogLevel::info) problems.emplace_back(s);
    });
    scenes::register_scene("game", [this] {
      ++game_loads;
      create_object("game_root");
    });
  }
  void TearDown() override {
    set_log_sink({});
    World::get().reset();
    set_log_quiet(false);
    register_content();  // the real game scene again, in place of the counting one
  }
  /// The splash scene of the layout, with `vp` as its player; the root survives loads when asked,
  /// so what runs after the first load can be watched.
  splash_main* splash(video_player* vp, bool survive = false) {
    Object* root = vp->object();
    if (survive) root->dont_destroy_on_load();
    Object* still = create_object("splash1", root);
    auto* sm = root->add_component<splash_main>();
    sm->vp = vp;
    sm->splash1 = still;
    // A real clip, so the player opens; scripted players then answer the reads themselves.
    if (small_clip_.empty()) small_clip_ = clip_file("small.ogv", 10, 10);
    sm->clip_android = VideoClip{small_clip_};
    return sm;
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) World::get().frame(1.0f / 60);
  }
  std::string clip_file(const char* name, int fps, int count) {
    std::string path = temp_path(name);
    EXPECT_TRUE(clip::write_file(path, clip::make_test_clip(32, 32, fps, count)));
    return path;
  }

  int video_end = 0, game_loads = 0;
  std::vector<std::string> problems;

 private:
  std::string small_clip_;
};

TEST(SplashThresholds, AreTheSinglePrecisionValuesAsDoubles) {
  EXPECT_EQ(splash_main::kEndNear, 0.10000000149011612);
  EXPECT_EQ(splash_main::kEndFar, 0.30000001192092896);
}

TEST_F(SplashTest, TheReadsOfOneFrameDecide) {
  // Reads in order: prevTime, the near check, the comparison with prevTime, the far check.
  struct Case {
    const char* what;
    std::deque<double> reads;
    bool ends;
  };
  const Case cases[] = {
      {"4.9 whatever the reads", {4.85, 4.9}, true},
      {"just past the single-precision near threshold", {4.8, 4.8999999990, 4.95}, true},
      {"moving at 4.8 is not the end", {4.8, 4.8, 4.85}, false},
      {"4.7 with equal reads", {4.7, 4.7, 4.7, 4.7}, true},
      {"just past the single-precision far threshold, equal reads", {4.6999999990}, true},
      {"4.69 with equal reads", {4.69}, false},
      {"4.75 but moving", {4.75, 4.75, 4.76, 4.76}, false},
  };
  for (const Case& c : cases) {
    World::get().reset();
    auto* vp = create_object("splash")->add_component<scripted_player>();
    splash(vp);
    vp->reads = c.reads;
    video_end = 0;
    frames(1);
    EXPECT_EQ(video_end, c.ends ? 1 : 0) << c.what;
  }
}

TEST_F(SplashTest, AFiveSecondClipEndsOnceAt4_7AndLoadsAgain1_4SecondsLater) {
  std::string path = clip_file("five.ogv", 10, 50);
  auto* vp = create_object("splash")->add_component<recording_player>();
  splash_main* sm = splash(vp, true);
  sm->clip_android = VideoClip{path};
  frames(1);
  ASSERT_NEAR(vp->length(), 5.0, 1e-9);
  int frame = 0;
  while (video_end == 0 && frame < 400) {
    frames(1);
    ++frame;
  }
  ASSERT_EQ(video_end, 1);
  // The decisive frame read at least 4.7 s; no earlier read did.
  double last = vp->seen.back();
  EXPECT_GE(last, 5.0 - splash_main::kEndFar);
  for (size_t i = 0; i + 4 < vp->seen.size(); ++i) EXPECT_LT(vp->seen[i], 5.0 - splash_main::kEndFar);
  EXPECT_TRUE(sm->bl_flag);
  frames(1);
  EXPECT_EQ(game_loads, 1);
  // The root survived this load, so co_splash1 loads the game again after 1.4 s, and only then.
  frames(82);
  EXPECT_EQ(game_loads, 1);
  frames(3);
  EXPECT_EQ(game_loads, 2);
  frames(200);
  EXPECT_EQ(game_loads, 2);
  EXPECT_EQ(video_end, 1) << "the end is detected once";
}

TEST_F(SplashTest, AClipUnderAThirdOfASecondEndsInTheFirstFrame) {
  std::string path = clip_file("short.ogv", 10, 2);
  auto* vp = create_object("splash")->add_component<TheoraVideoPlayer>();
  splash_main* sm = splash(vp, true);
  sm->clip_android = VideoClip{path};
  frames(1);
  EXPECT_EQ(video_end, 1);
  EXPECT_TRUE(sm->bl_flag);
  frames(1);
  EXPECT_EQ(game_loads, 1);
  EXPECT_EQ(scenes::active_scene(), "game");
  EXPECT_EQ(video_end, 1);
}

TEST_F(SplashTest, Splash1IsHiddenAtCreation) {
  scenes::register_scene("splash", build_splash_scene);
  scenes::load_scene_now("splash");
  Object* root = find_object("splash");
  ASSERT_TRUE(root);
  Object* still = root->find_child("splash1");
  ASSERT_TRUE(still);
  EXPECT_FALSE(still->active_self());
}

TEST_F(SplashTest, BrokenClipsGoToTheGame) {
  struct Case {
    const char* what;
    std::string clip;
    int frames_allowed;
  };
  std::string noise = temp_path("noise.ogv");
  clip::write_file(noise, std::vector<uint8_t>(2000, 0x55));
  const Case cases[] = {
      {"missing", "/nonexistent/splash.ogv", 1},
      {"damaged", noise, 1},
  };
  for (const Case& c : cases) {
    World::get().reset();
    game_loads = 0;
    problems.clear();
    auto* vp = create_object("splash")->add_component<TheoraVideoPlayer>();
    splash(vp)->clip_android = VideoClip{c.clip};
    frames(c.frames_allowed + 1);
    EXPECT_EQ(game_loads, 1) << c.what;
    EXPECT_EQ(video_end, 0) << c.what;
    ASSERT_FALSE(problems.empty()) << c.what;
    EXPECT_NE(problems[0].find(c.clip), std::string::npos) << problems[0];
  }
}

TEST_F(SplashTest, APlaybackThatStallsLoadsTheGameAfterThreeSeconds) {
  auto* vp = create_object("splash")->add_component<scripted_player>();
  splash(vp);
  vp->reads = {1.0};
  frames(170);
  EXPECT_EQ(game_loads, 0);
  frames(20);
  EXPECT_EQ(game_loads, 1);
  EXPECT_EQ(video_end, 0);
}

TEST_F(SplashTest, TheLayoutsSplashPlaysTheShippedClipThenTheGame) {
  scenes::register_scene("splash", build_splash_scene);
  scenes::load_scene_now("splash");
  int frame = 0;
  for (; frame < 300 && scenes::active_scene() == "splash"; ++frame) frames(1);
  EXPECT_EQ(scenes::active_scene(), "game");
  EXPECT_EQ(video_end, 1);
  EXPECT_EQ(game_loads, 1);
  EXPECT_TRUE(problems.empty()) << problems.front();
  // The clip is about 1.6 s; the splash ends 0.3 s before its end at the latest.
  EXPECT_GE(frame, 60);
  EXPECT_LE(frame, 100);
}

}  // namespace
}  // namespace unveil::testing
