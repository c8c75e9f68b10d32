/*
 * Tests the audio interface on two backends. HeadlessAudio keeps records of plays and stops, so
 * order, gain, loop and pause state can be compared exactly; SdlAudio is run on SDL's dummy
 * driver, on a driver that does not exist and through a disk recording whose samples are measured.
 * AudioSource components are tested on top of an installed headless backend. The fixture collects
 * log lines other than info, and many checks count them.
 */
#include <SDL.h>
#include <SDL_mixer.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include <gtest/gtest.h>

#include "audio/disk_recording.h"
#include "engine/audio/sdl_audio.h"
#include "engine/core/install.h"
#include "engine/core/world.h"
#include "engine/headless/headless_audio.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "support/temp_path.h"

namespace unveil {
namespace {

using Kind = AudioRecord::Kind;

/// Collects warnings; the log is kept quiet meanwhile.
class AudioTest : public ::testing::Test {
 protected:
  // The sink captures this, so it may not stay installed beyond the fixture; TearDown replaces it
  // with an empty one.
  void SetUp() override {
    set_log_quiet(true);
    set_log_sink([this](LogLevel l, std::string_view line) {
      if (l != LogLevel::info) warnings.emplace_back(line);
    });
  }
  void TearDown() override {
    // An installed backend is a local of the test body, so the pointer is dropped before the next
    // test.
    install_audio(nullptr);
    set_log_sink({});
    set_log_quiet(false);
  }
  int warnings_containing(const std::string& part) const {
    int n = 0;
    for (auto& w : warnings) n += w.find(part) != std::string::npos;
    return n;
  }
  std::vector<std::string> warnings;
};

TEST_F(AudioTest, HeadlessRecordsEveryPlayInOrderWithItsGain) {
  HeadlessAudio a;
  MixerGroupId fx = a.group(kEffectsGroup);
  a.set_group_volume(fx, 0.5f);
  SourceId s = a.create_source();
  a.set_clip(s, a.clip("win"));
  a.set_volume(s, 0.8f);
  a.set_output(s, fx);
  a.play_one_shot(s, a.clip("0"), 0.5f);
  a.set_loop(s, true);
  a.play(s);
  a.stop(s);

  const auto& r = a.records();
  ASSERT_EQ(r.size(), 3u);
  EXPECT_EQ(r[0].kind, Kind::one_shot);
  EXPECT_EQ(r[0].clip, "0");
  // Source volume 0.8 times the call's scale 0.5 times the group's 0.5 gives 0.2; the play below
  // has no scale and gives 0.4.
  EXPECT_FLOAT_EQ(r[0].gain, 0.8f * 0.5f * 0.5f);
  EXPECT_FALSE(r[0].loop);
  EXPECT_EQ(r[1].kind, Kind::play);
  EXPECT_EQ(r[1].clip, "win");
  EXPECT_FLOAT_EQ(r[1].gain, 0.8f * 0.5f);
  EXPECT_TRUE(r[1].loop);
  EXPECT_EQ(r[2].kind, Kind::stop);
  for (auto& e : r) EXPECT_EQ(e.source, s);
  EXPECT_LT(r[0].order, r[1].order);
  EXPECT_LT(r[1].order, r[2].order);
  EXPECT_FALSE(r[0].silent) << "assets/sound/0.wav exists";
}

TEST_F(AudioTest, AStaleSourceHandleIsIgnoredAndNeverReachesTheSlotsNewOwner) {
  HeadlessAudio a;
  SourceId old = a.create_source();
  a.destroy_source(old);
  SourceId reused = a.create_source();
  ASSERT_EQ(reused.index, old.index) << "the freed slot is reused";
  // The index is the same, so a handle must hold something more than the index to tell the two
  // owners apart.
  EXPECT_NE(reused, old);
  EXPECT_FALSE(a.valid(old));
  EXPECT_TRUE(a.valid(reused));

  a.set_volume(old, 0.1f);
  a.play(old);
  a.play_one_shot(old, a.clip("0"));
  EXPECT_TRUE(a.records().empty());
  EXPECT_FLOAT_EQ(a.volume(reused), 1.0f);
  EXPECT_FALSE(a.is_playing(reused));
  EXPECT_EQ(warnings_containing("destroyed source"), 3) << "one line per kind of call";
  EXPECT_FALSE(SourceId{}) << "zero is null";
}

TEST_F(AudioTest, HeadlessOneShotsOverlapWhilePlayRestartsTheOneVoice) {
  HeadlessAudio a;
  SourceId s = a.create_source();
  a.set_clip(s, a.clip("0"));
  a.play_one_shot(s, a.clip("0"));
  a.play_one_shot(s, a.clip("0"));
  EXPECT_EQ(a.one_shot_voices(s), 2);
  EXPECT_FALSE(a.is_playing(s)) << "one-shots are not the source's own voice";
  a.play(s);
  a.play(s);
  EXPECT_TRUE(a.is_playing(s));
  EXPECT_EQ(a.one_shot_voices(s), 2) << "play leaves the one-shots alone";
  a.stop(s);
  EXPECT_FALSE(a.is_playing(s));
  EXPECT_EQ(a.one_shot_voices(s), 0) << "stop ends the one-shots too";
}

// Held is settled as a voice starts: the first play stays unheld although the pause comes after
// it, and lifting the pause does not clear the mark on the second record.
TEST_F(AudioTest, HeadlessMarksVoicesStartedUnderTheGlobalPauseAsHeld) {
  HeadlessAudio a;
  SourceId s = a.create_source();
  a.set_clip(s, a.clip("boost"));
  a.play(s);
  a.set_paused(true);
  a.play_one_shot(s, a.clip("0"));
  a.set_paused(false);
  a.play_one_shot(s, a.clip("0"));
  ASSERT_EQ(a.records().size(), 3u);
  EXPECT_FALSE(a.records()[0].held);
  EXPECT_TRUE(a.records()[1].held);
  EXPECT_FALSE(a.records()[2].held);
}

TEST_F(AudioTest, AMissingClipFileIsLoggedWithItsPathAndPlaysSilence) {
  HeadlessAudio a;
  ClipId c = a.clip("no_such_clip");
  EXPECT_TRUE(c) << "the handle is still good";
  EXPECT_EQ(a.clip_name(c), "no_such_clip");
  // Logged by the lookup itself, before a play is asked for; the later one-shot still makes a
  // record, marked silent.
  EXPECT_EQ(warnings_containing(resources::asset_root() + "/sound/no_such_clip.wav"), 1);
  SourceId s = a.create_source();
  a.play_one_shot(s, c);
  ASSERT_EQ(a.records().size(), 1u);
  EXPECT_TRUE(a.records()[0].silent);
  EXPECT_TRUE(a.clip("../etc/passwd")) << "a name that leaves the sound folder is refused, not read";
  EXPECT_EQ(warnings_containing("is not a file name"), 1);
}

// Handles made by one instance are used on the other. The backend swap in the next test depends on
// this, as the component keeps a ClipId obtained from the first backend.
TEST_F(AudioTest, ClipAndGroupHandlesMeanTheSameToEveryBackend) {
  HeadlessAudio a, b;
  EXPECT_EQ(a.clip("win"), b.clip("win"));
  EXPECT_NE(a.clip("win"), a.clip("boost"));
  EXPECT_EQ(b.clip_name(a.clip("boost")), "boost");
  EXPECT_EQ(a.group_name(b.group(kMusicGroup)), "music");
  EXPECT_NE(a.group(kMusicGroup), a.group(kEffectsGroup));
}

TEST_F(AudioTest, AudioSourceKeepsItsSettingsAcrossABackendSwap) {
  World::get().reset();
  HeadlessAudio first, second;
  install_audio(&first);
  Object* o = create_object("speaker");
  auto* src = o->add_component<AudioSource>();
  src->set_clip(first.clip("win"));
  src->set_volume(0.25f);
  src->set_loop(true);
  src->play();
  ASSERT_EQ(first.records().size(), 1u);
  EXPECT_TRUE(src->is_playing());

  install_audio(&second);
  EXPECT_FALSE(src->is_playing()) << "the old backend's voice is not this backend's";
  src->play();
  ASSERT_EQ(second.records().size(), 1u);
  EXPECT_EQ(second.records()[0].clip, "win");
  EXPECT_FLOAT_EQ(second.records()[0].gain, 0.25f);
  EXPECT_TRUE(second.records()[0].loop);

  o->set_active(false);
  EXPECT_EQ(second.records().back().kind, Kind::stop) << "disabling stops the source";
  // Done while second is still in scope, since destroying the component makes it free its source
  // in the installed backend.
  World::get().reset();
  EXPECT_EQ(second.source_count(), 0u) << "the component frees its source";
}

// Each object is inactive while its component is set up, so the clip and any play_on_awake flag
// are in place when set_active(true) enables it.
TEST_F(AudioTest, AudioSourcePlaysOnEnableOnlyWhenAskedTo) {
  World::get().reset();
  HeadlessAudio a;
  install_audio(&a);
  Object* quiet = create_object("quiet");
  quiet->set_active(false);
  quiet->add_component<AudioSource>()->set_clip(a.clip("0"));
  quiet->set_active(true);
  EXPECT_TRUE(a.records().empty()) << "a source does not play by itself unless told";

  Object* loud = create_object("loud");
  loud->set_active(false);
  auto* s = loud->add_component<AudioSource>();
  s->set_clip(a.clip("0"));
  s->set_play_on_awake(true);
  loud->set_active(true);
  ASSERT_EQ(a.records().size(), 1u);
  EXPECT_EQ(a.records()[0].kind, Kind::play);
  World::get().reset();
}

// ---------------------------------------------------------------------------------------------
// The SDL2_mixer backend.

TEST_F(AudioTest, SdlOpensOnTheDummyDriverAndClosesCleanly) {
  // Set before SdlAudio is built, because SDL picks its driver when audio is initialised.
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  {
    SdlAudio a;
    ASSERT_TRUE(a.available());
    EXPECT_GT(a.frequency(), 0);
    EXPECT_GE(a.channels_allocated(), 11) << "room for the music and ten overlapping cuts";
    EXPECT_NE(SDL_WasInit(SDL_INIT_AUDIO), 0u);
    SourceId s = a.create_source();
    a.set_clip(s, a.clip("bgm"));
    a.set_loop(s, true);
    a.play(s);
    EXPECT_TRUE(a.is_playing(s)) << "the looping music is still going";
  }
  // Outside the block, so the backend has been destroyed and must have shut the audio subsystem
  // down.
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
  EXPECT_EQ(warnings_containing("audio"), 0) << "every clip decoded, the ogg music too";
}

TEST_F(AudioTest, SdlWithoutADeviceRunsSilentAndSaysSoOnce) {
  ScopedEnv driver("SDL_AUDIODRIVER", "no_such_driver");
  // Two backends in turn but one warning expected: the second does not repeat the notice.
  for (int i = 0; i < 2; ++i) {
    SdlAudio a;
    EXPECT_FALSE(a.available());
    SourceId s = a.create_source();
    a.set_clip(s, a.clip("0"));
    a.play(s);
    a.play_one_shot(s, a.clip("0"));
    a.set_paused(true);
    EXPECT_FALSE(a.is_playing(s));
    EXPECT_TRUE(a.paused());
  }
  EXPECT_EQ(warnings_containing("runs silent"), 1);
  EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);
}

// Under the global pause no voice advances, so counting the mixer's busy channels is exact.
TEST_F(AudioTest, SdlOneShotsTakeAChannelEachWhilePlayReusesOne) {
  ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
  SdlAudio a;
  ASSERT_TRUE(a.available());
  a.set_paused(true);
  SourceId s = a.create_source();
  a.set_clip(s, a.clip("win"));
  a.play(s);
  a.play(s);
  // Mix_Playing counts paused channels too, so held voices show up here: one for the two plays,
  // then 1 + 10 = 11 after the one-shots.
  EXPECT_EQ(Mix_Playing(-1), 1);
  for (int i = 0; i < 10; ++i) a.play_one_shot(s, a.clip("0"));
  EXPECT_EQ(Mix_Playing(-1), 11);
  EXPECT_EQ(Mix_Paused(-1), 11) << "voices started under the pause start held";
  a.stop(s);
  EXPECT_EQ(Mix_Playing(-1), 0);
}

TEST_F(AudioTest, SdlCorruptClipFileIsLoggedWithItsPathAndPlaysSilence) {
  namespace fs = std::filesystem;
  fs::path dir = testing::temp_path("audio");
  fs::create_directories(dir / "sound");
  // Opens with the RIFF tag but has no valid wave data, so the file is found and the failure comes
  // from decoding.
  std::ofstream(dir / "sound" / "broken.wav") << "RIFF not really a wave file";
  // The asset root is shared by the whole process, so it is saved here and put back before the
  // directory is removed; otherwise later tests would look for clips in a deleted folder.
  std::string old_root = resources::asset_root();
  resources::set_asset_root(dir.string());
  {
    ScopedEnv driver("SDL_AUDIODRIVER", "dummy");
    SdlAudio a;
    ASSERT_TRUE(a.available());
    SourceId s = a.create_source();
    a.set_clip(s, a.clip("broken"));
    a.play(s);
    EXPECT_FALSE(a.is_playing(s));
    EXPECT_EQ(warnings_containing("cannot read clip file " + (dir / "sound" / "broken.wav").string()), 1);
  }
  resources::set_asset_root(old_root);
  fs::remove_all(dir);
}

// Root mean square, the level of a recording: {3, -4} gives sqrt((9 + 16) / 2), about 3.54. Summed
// in double, since three squares of full-scale samples already overflow a 32-bit int; an empty
// recording gives 0 instead of dividing by zero.
double rms(const std::vector<int16_t>& s) {
  double sum = 0;
  for (int16_t v : s) sum += static_cast<double>(v) * v;
  return s.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(s.size()));
}

TEST_F(AudioTest, TheCutReachesTheOutputAndThePauseSilencesIt) {
  auto cut = [](SdlAudio& a) {
    SourceId s = a.create_source();
    a.play_one_shot(s, a.clip("0"));
  };
  std::vector<int16_t> heard = record_through_disk(cut);
  std::vector<int16_t> held = record_through_disk([&](SdlAudio& a) {
    a.set_paused(true);
    cut(a);
  });
  // The cut starts under the pause and is then let go, so a backend that dropped held voices would
  // fail here.
  std::vector<int16_t> released = record_through_disk([&](SdlAudio& a) {
    a.set_paused(true);
    cut(a);
    a.set_paused(false);
  });
  ASSERT_GT(heard.size(), 10000u) << "the disk driver wrote output";
  // Needed because rms of an empty recording is 0, which would let the silence check pass with no
  // output at all.
  ASSERT_GT(held.size(), 10000u);
  EXPECT_GT(rms(heard), 100.0) << "the cut is audible";
  EXPECT_EQ(rms(held), 0.0) << "under the pause the output is pure silence";
  EXPECT_GT(rms(released), 100.0) << "a cut held by the pause sounds once it is lifted";
}

}  // namespace
}  // namespace unveil
