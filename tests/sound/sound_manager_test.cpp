// The sound manager: speakers built from the clip list, the sound switch and the global pause, and
// what each operation plays, read from the recording audio backend.
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/install.h"
#include "engine/core/new_game.h"
#include "engine/core/world.h"
#include "engine/headless/headless_audio.h"
#include "engine/store/memory_prefs.h"
#include "platform/audio.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/scene.h"
#include "sound/sound_manager.h"

namespace unveil {
namespace {

using Kind = AudioRecord::Kind;

// Runs each test against a recording backend and an in-memory store, with log lines above info
// level collected in `warnings`. The tests act through the manager and then read what reached the
// backend, so no real audio device is involved.
class SoundManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_log_quiet(true);
    set_log_sink([this](LogLevel l, std::string_view line) {
      if (l != LogLevel::info) warnings.emplace_back(line);
    });
    reset_game_state();
    install_audio(&backend);
    install_prefs(&store);
  }
  void TearDown() override {
    // Destroying the world frees the speakers' sources, so it happens while the backend is still
    // installed. The sink goes later, as it writes into this fixture.
    World::get().reset();
    install_audio(nullptr);
    install_prefs(nullptr);
    set_log_sink({});
    set_log_quiet(false);
  }

  /// A manager as the layout sets it up: the three game sounds, the music, both groups.
  sound_manager* make_manager(int slot = 0, std::vector<std::string> clips = {"0", "boost", "win"}) {
    // Holds back awake until the batch goes out of scope at the return. Awake builds the speakers
    // from `ar_sound` and registers the manager under `n`, so without the batch it would run
    // inside add_component and find those fields unset.
    BuildBatch batch;
    Object* o = create_object("sound");
    auto* m = o->add_component<sound_manager>();
    m->n = slot;
    m->bgm = backend.clip("bgm");
    m->bgmAudioGroup = backend.group(kMusicGroup);
    m->bgmVolume = 0.6f;
    m->audioGroup = backend.group(kEffectsGroup);
    for (auto& c : clips) m->ar_sound.push_back(backend.clip(c));
    return m;
  }
  // Throws for a name without a speaker, so use it only with clips the manager was built from.
  SourceId source_of(sound_manager& m, const std::string& name) { return m.dic_speaker.at(name)->source_id(); }
  const std::deque<AudioRecord>& records() const { return backend.records(); }
  int warnings_containing(const std::string& part) const {
    int n = 0;
    for (auto& w : warnings) n += w.find(part) != std::string::npos;
    return n;
  }

  HeadlessAudio backend;
  MemoryPrefs store;
  std::vector<std::string> warnings;
};

// An empty `stored` means the key is absent, which is a different case from a stored 0.
struct SwitchCase {
  std::optional<int> stored;
  bool on;
};

TEST_F(SoundManagerTest, TheSwitchReadsOnExactlyWhenStoredAsOneOrAbsent) {
  for (SwitchCase c : {SwitchCase{std::nullopt, true}, SwitchCase{1, true}, SwitchCase{0, false}, SwitchCase{2, false}}) {
    World::get().reset();
    // The store outlives the world, so the value of the previous case has to be removed or the
    // absent case would read it.
    store.delete_all();
    if (c.stored) store.set_int("option_sound", *c.stored);
    backend.set_paused(c.on);  // the opposite of what awake must set
    make_manager();
    EXPECT_EQ(sound_manager::option_sound(), c.on) << "stored " << c.stored.value_or(-1);
    EXPECT_EQ(backend.paused(), !c.on) << "awake sets the pause from the switch; stored " << c.stored.value_or(-1);
  }
}

TEST_F(SoundManagerTest, AwakeBuildsANamedSpeakerPerClipAndAStillMusicSource) {
  sound_manager* m = make_manager();
  Object* o = m->object();
  EXPECT_EQ(sound_manager::ar_instance[0].get(), m);
  ASSERT_EQ(o->child_count(), 3u);
  EXPECT_EQ(o->child(0)->name(), "speaker-0");
  EXPECT_EQ(o->child(1)->name(), "speaker-boost");
  EXPECT_EQ(o->child(2)->name(), "speaker-win");
  ASSERT_EQ(m->dic_speaker.size(), 3u);
  ASSERT_EQ(m->dic_sound.size(), 3u);
  for (const char* name : {"0", "boost", "win"}) {
    auto* speaker = o->find_child(std::string("speaker-") + name)->get_component<AudioSource>();
    ASSERT_NE(speaker, nullptr) << name;
    EXPECT_EQ(m->dic_speaker.at(name).get(), speaker);
    EXPECT_EQ(m->dic_sound.at(name), backend.clip(name));
    EXPECT_EQ(speaker->clip(), backend.clip(name));
    EXPECT_EQ(speaker->output(), backend.group(kEffectsGroup));
    EXPECT_FALSE(speaker->play_on_awake());
  }
  AudioSource* music = m->bgm_speaker.get();
  ASSERT_NE(music, nullptr);
  // The music source sits on the manager's own object, while each effect has a child object of its
  // own. That is why a lookup on the parent finds the music and not an effect.
  EXPECT_EQ(o->get_component<AudioSource>(), music);
  EXPECT_EQ(music->clip(), backend.clip("bgm"));
  EXPECT_TRUE(music->loop());
  EXPECT_FLOAT_EQ(music->volume(), 0.6f);
  EXPECT_EQ(music->output(), backend.group(kMusicGroup));
  // One frame gives a source set to play on awake the chance to start, which would leave a record.
  World::get().frame(1.0f / 60);
  EXPECT_TRUE(records().empty()) << "nothing plays by itself, the music included";
}

TEST_F(SoundManagerTest, TheMusicSourceIsTheFirstSourceTheLayoutGaveTheObject) {
  AudioSource* given;
  sound_manager* m;
  {
    BuildBatch batch;
    Object* o = create_object("sound");
    given = o->add_component<AudioSource>();
    m = o->add_component<sound_manager>();
    m->bgm = backend.clip("bgm");
    m->ar_sound = {backend.clip("0")};
  }
  EXPECT_EQ(m->bgm_speaker.get(), given);
  EXPECT_TRUE(given->loop());
}

TEST_F(SoundManagerTest, WithSoundOffOnlyTheLoopAndTheMusicStartAndStayHeldUntilSoundIsOn) {
  // Stored before the manager is made, so awake starts with the backend paused.
  store.set_int("option_sound", 0);
  sound_manager* m = make_manager();
  m->playOneShot("0");
  m->play("boost");
  m->i_play("win");
  m->playSet("boost", 0.3f, true);
  m->playVolume("win", 0.2f);
  m->playOneShot("not a sound");
  EXPECT_TRUE(records().empty());
  EXPECT_EQ(warnings_containing("not a sound"), 0) << "no lookup while sound is off";
  EXPECT_FALSE(m->dic_speaker.at("boost")->loop()) << "playSet changed nothing";
  EXPECT_FLOAT_EQ(m->dic_speaker.at("win")->volume(), 1.0f) << "playVolume changed nothing";

  // These two are let through with sound off because they go on playing: started under the pause
  // they are held, and can be heard once sound is switched on. A short effect let through in the
  // same way would sound late.
  m->playLoop("boost", true);
  m->playBgm("");
  ASSERT_EQ(records().size(), 2u);
  EXPECT_EQ(records()[0].clip, "boost");
  EXPECT_TRUE(records()[0].loop);
  EXPECT_EQ(records()[1].clip, "bgm");
  EXPECT_EQ(records()[1].source, m->bgm_speaker->source_id());
  for (auto& r : records()) EXPECT_TRUE(r.held) << r.clip << " starts under the pause";

  m->soundOnOff();
  EXPECT_FALSE(backend.paused()) << "switching on releases them";
  EXPECT_TRUE(m->bgm_speaker->is_playing());
}

TEST_F(SoundManagerTest, SoundOnOffTwiceRestoresTheStoreAndThePause) {
  // From 1, the first toggle stores 0 and pauses, and the second stores 1 and releases. From 0 the
  // same steps run the other way round.
  for (int start : {1, 0}) {
    World::get().reset();
    store.set_int("option_sound", start);
    sound_manager* m = make_manager();
    m->soundOnOff();
    EXPECT_EQ(store.get_int("option_sound"), 1 - start);
    EXPECT_EQ(backend.paused(), start == 1);
    m->soundOnOff();
    EXPECT_EQ(store.get_int("option_sound"), start);
    EXPECT_EQ(backend.paused(), start == 0);
  }
}

TEST_F(SoundManagerTest, ALayoutControlSwitchesSoundByMessage) {
  sound_manager* m = make_manager();
  // The message finds the method by its text name, so renaming soundOnOff without changing what is
  // registered for messages would break this while direct calls still compile.
  send_message(*m->object(), "soundOnOff");
  EXPECT_FALSE(sound_manager::option_sound());
  EXPECT_TRUE(backend.paused());
}

TEST_F(SoundManagerTest, OneShotsOverlapOnTheirSpeakerWhilePlayRestartsIt) {
  sound_manager* m = make_manager();
  m->playOneShot("0");
  m->playOneShot("0");
  SourceId cut = source_of(*m, "0");
  // Two one-shots on one source give two voices at once. play uses the source's main voice
  // instead, so the win speaker has no one-shot voices although it is playing.
  EXPECT_EQ(backend.one_shot_voices(cut), 2);
  m->play("win");
  m->play("win");
  SourceId win = source_of(*m, "win");
  EXPECT_EQ(backend.one_shot_voices(win), 0);
  EXPECT_TRUE(backend.is_playing(win));
  ASSERT_EQ(records().size(), 4u);
  EXPECT_EQ(records()[0].kind, Kind::one_shot);
  EXPECT_EQ(records()[1].kind, Kind::one_shot);
  EXPECT_EQ(records()[2].kind, Kind::play);
  EXPECT_EQ(records()[3].kind, Kind::play);
  EXPECT_EQ(records()[0].source, cut);
  EXPECT_EQ(records()[2].source, win);
}

struct SettingCase {
  const char* what;
  void (*call)(sound_manager&);
  bool loop_before;  // the speaker's looping before the call, the opposite of what it should leave
  // The volume and looping expected in the record at the moment of starting. Setting either after
  // the start would leave the old value there.
  float gain;
  bool loop;
};

TEST_F(SoundManagerTest, EachPlayOperationSetsLoopAndVolumeBeforeStarting) {
  // playLoop puts the volume back to full and playVolume turns looping off, whereas play touches
  // neither: in the last row looping is on before and after, and the gain is the 0.25 set just
  // before.
  const SettingCase cases[] = {
      {"playSet", [](sound_manager& m) { m.playSet("boost", 0.4f, true); }, false, 0.4f, true},
      {"playVolume", [](sound_manager& m) { m.playVolume("boost", 0.7f); }, true, 0.7f, false},
      {"playLoop", [](sound_manager& m) { m.playLoop("boost", false); }, true, 1.0f, false},
      {"setVolume, play", [](sound_manager& m) { m.setVolume("boost", 0.25f); m.play("boost"); }, true, 0.25f, true},
  };
  for (const SettingCase& c : cases) {
    World::get().reset();
    // The records belong to the backend, which outlives the world, so the single record expected
    // below needs a cleared list for each case.
    backend.clear_records();
    sound_manager* m = make_manager();
    m->dic_speaker.at("boost")->set_loop(c.loop_before);
    // 0.9 differs from every expected gain, so an operation that leaves the volume alone shows up
    // in the comparison.
    m->dic_speaker.at("boost")->set_volume(0.9f);
    c.call(*m);
    ASSERT_EQ(records().size(), 1u) << c.what;
    EXPECT_EQ(records()[0].kind, Kind::play) << c.what;
    EXPECT_FLOAT_EQ(records()[0].gain, c.gain) << c.what;
    EXPECT_EQ(records()[0].loop, c.loop) << c.what;
  }
}

TEST_F(SoundManagerTest, PlayBgmTakesANamedEffectClipAndTheEmptyNameRestartsTheCurrentOne) {
  sound_manager* m = make_manager();
  SourceId music = m->bgm_speaker->source_id();
  m->playBgm("");
  // An effect's name puts that clip on the music source; the effect's own speaker is not used, as
  // the shared source id below confirms. The clip stays there, so the next empty name restarts
  // "win" and not "bgm".
  m->playBgm("win");
  m->playBgm("");
  m->stopBgm();
  ASSERT_EQ(records().size(), 4u);
  EXPECT_EQ(records()[0].clip, "bgm");
  EXPECT_EQ(records()[1].clip, "win");
  EXPECT_EQ(records()[2].clip, "win") << "the empty name keeps the current clip";
  EXPECT_EQ(records()[2].kind, Kind::play);
  EXPECT_EQ(records()[3].kind, Kind::stop);
  for (auto& r : records()) EXPECT_EQ(r.source, music);
  EXPECT_TRUE(records()[0].loop);
  EXPECT_FLOAT_EQ(records()[0].gain, 0.6f);
}

TEST_F(SoundManagerTest, AnUnknownNameIsLoggedOncePerNameAndPlaysNothing) {
  sound_manager* m = make_manager();
  // Four different operations share one memory of names already reported, so "gong" is logged once
  // in total. "chime" is a new name and gets its own line.
  m->playOneShot("gong");
  m->play("gong");
  m->stop("gong");
  m->playBgm("gong");
  m->playOneShot("chime");
  EXPECT_TRUE(records().empty());
  EXPECT_EQ(warnings_containing("\"gong\""), 1);
  EXPECT_EQ(warnings_containing("\"chime\""), 1);
  EXPECT_EQ(m->bgm_speaker->clip(), backend.clip("bgm")) << "an unknown music name changes nothing";
}

TEST_F(SoundManagerTest, ASecondClipOfTheSameNameIsLoggedAndSkipped) {
  // The first "0" keeps its speaker and the third entry is dropped, leaving two children for three
  // clips.
  sound_manager* m = make_manager(0, {"0", "win", "0"});
  EXPECT_EQ(m->object()->child_count(), 2u);
  EXPECT_EQ(m->dic_speaker.size(), 2u);
  EXPECT_EQ(warnings_containing("second clip named \"0\""), 1);
  m->playOneShot("0");
  ASSERT_EQ(records().size(), 1u);
  EXPECT_EQ(records()[0].source, source_of(*m, "0"));
}

TEST_F(SoundManagerTest, ManagersRegisterUnderTheirSlotAndADestroyedOneLeavesItEmpty) {
  sound_manager* first = make_manager(0);
  sound_manager* other = make_manager(3);
  EXPECT_EQ(sound_manager::ar_instance[0].get(), first);
  EXPECT_EQ(sound_manager::ar_instance[3].get(), other);
  // The ids are dropped; asking for them makes sure that the manager's four sources exist in the
  // backend before they are counted.
  other->bgm_speaker->source_id();
  for (auto& [name, speaker] : other->dic_speaker) speaker->source_id();
  const size_t before = backend.source_count();
  destroy(other->object());
  // The destroyed object is gone after the next frame, so the slot and the source count are
  // checked only then. The slot empties by itself, with no dangling pointer left to the manager.
  World::get().frame(1.0f / 60);
  EXPECT_FALSE(sound_manager::ar_instance[3]);
  EXPECT_EQ(backend.source_count(), before - 4) << "its music source and three speakers are freed";

  make_manager(10);
  EXPECT_EQ(warnings_containing("slot 10 is not 0..9"), 1);
}

TEST_F(SoundManagerTest, PlayCountsCountWhatStartedByName) {
  sound_manager* m = make_manager();
  m->playOneShot("0");
  m->playOneShot("0");
  m->playOneShot("win");
  m->playOneShot("gong");
  // Written straight to the store, since the switch is read at each call. The one-shot after it
  // does not start and is not counted, while the loop starts held and is, giving "0" 2, "win" 1
  // and "boost" 1. The unknown "gong" gets no entry.
  store.set_int("option_sound", 0);
  m->playOneShot("0");
  m->playLoop("boost", true);
  std::map<std::string, int> expected{{"0", 2}, {"win", 1}, {"boost", 1}};
  EXPECT_EQ(sound_play_counts(), expected);
}

}  // namespace
}  // namespace unveil
