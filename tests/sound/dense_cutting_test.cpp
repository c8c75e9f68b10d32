// Dense cutting through the real mixer: each cut varies a little, at most four cuts sound at once,
// and the effects' limiter keeps the mix under full scale, so a frantic run never clips.
#include <SDL_mixer.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "app/autoplay.h"
#include "audio/disk_recording.h"
#include "engine/core/input_state.h"
#include "engine/core/install.h"
#include "engine/core/world.h"
#include "engine/headless/headless_audio.h"
#include "platform/input.h"
#include "sound/sound_manager.h"
#include "support/game_scene_fixture.h"

namespace unveil::testing {
namespace {

class DenseCuttingTest : public GameSceneTest {
 protected:
  void TearDown() override {
    World::get().hooks().before_frame.clear();
    GameSceneTest::TearDown();
    install_audio(nullptr);
  }
  HeadlessAudio a;  // outlives the scene's sources
};

TEST_F(DenseCuttingTest, EachCutVariesALittleInPitchAndGain) {
  install_audio(&a);
  load();
  for (int i = 0; i < 40; ++i) sound_manager::ar_instance[0]->playOneShot("0");
  float lo_p = 9, hi_p = 0, lo_g = 9, hi_g = 0;
  for (const AudioRecord& r : a.records()) {
    if (r.clip != "0") continue;
    lo_p = std::min(lo_p, r.pitch), hi_p = std::max(hi_p, r.pitch);
    lo_g = std::min(lo_g, r.gain), hi_g = std::max(hi_g, r.gain);
  }
  EXPECT_GE(lo_p, 0.93f);
  EXPECT_LE(hi_p, 1.07f);
  EXPECT_GT(hi_p - lo_p, 0.08f) << "the pitch moves";
  EXPECT_GE(lo_g, 0.78f);
  EXPECT_LE(hi_g, 1.0f);
  EXPECT_GT(hi_g - lo_g, 0.1f) << "the gain moves";
  sound_manager::ar_instance[0]->playOneShot("win");
  EXPECT_FLOAT_EQ(a.records().back().pitch, 1) << "other sounds play as they are";
  EXPECT_FLOAT_EQ(a.records().back().gain, 1);
}

// Under the global pause no voice advances, so the mixer's busy channels are counted exactly.
TEST_F(DenseCuttingTest, AVoiceLimitStopsTheOldestCopyOfASound) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  SdlAudio m;
  ASSERT_TRUE(m.available());
  m.set_paused(true);
  const ClipId cut = m.clip("0"), win = m.clip("win");
  m.set_voice_limit(cut, 4);
  SourceId s = m.create_source(), t = m.create_source();
  for (int i = 0; i < 10; ++i) m.play_one_shot(i % 2 ? s : t, cut, 1.0f, 0.95f + 0.01f * i);
  EXPECT_EQ(Mix_Playing(-1), 4) << "four copies over both sources";
  for (int i = 0; i < 3; ++i) m.play_one_shot(s, win);
  EXPECT_EQ(Mix_Playing(-1), 7) << "another sound has no limit";
  m.set_voice_limit(cut, 0);
  for (int i = 0; i < 3; ++i) m.play_one_shot(s, cut);
  EXPECT_EQ(Mix_Playing(-1), 10);
}

TEST_F(DenseCuttingTest, ADenseAutoplayRunNeverClips) {
  int clipped[2] = {-1, -1};
  int cuts[2] = {0, 0};
  for (int limited = 0; limited < 2; ++limited) {
    std::vector<int16_t> out = record_through_disk([&](SdlAudio& mixer) {
      install_audio(&mixer);
      World::get().reset();
      physics.install();  // a fresh physics world, as for the first run
      input::reset();     // and no finger left down by the run before
      reset_sound_play_counts();
      load(11);
      if (!limited) {
        for (const char* n : {"0", "boost", "win", "warn"}) mixer.set_voice_limit(mixer.clip(n), 0);
        mixer.set_group_limit(mixer.group(kEffectsGroup), 0);
      }
      Autoplayer bot;
      World::get().hooks().before_frame.add([&] { bot.step(); });
      // Ten seconds of play squeezed into about two: five times as dense as a real run.
      for (int f = 0; f < 600; ++f) {
        World::get().frame(kFrame);
        std::this_thread::sleep_for(std::chrono::microseconds(3300));
      }
      World::get().hooks().before_frame.clear();
      cuts[limited] = sound_play_counts()["0"];
      World::get().reset();
      install_audio(nullptr);
    });
    ASSERT_GT(out.size(), 40000u) << "the disk driver wrote output";
    clipped[limited] = clipped_samples(out);
  }
  EXPECT_GT(cuts[1], 60) << "the bot cut densely";
  EXPECT_GT(clipped[0], 0) << "this run clips without the voice limit and the limiter (" << cuts[0] << " cuts)";
  EXPECT_EQ(clipped[1], 0) << cuts[1] << " cuts";
}

}  // namespace
}  // namespace unveil::testing
