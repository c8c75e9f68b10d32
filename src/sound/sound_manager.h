#pragma once
// All sound of the game: plays clips by their sound name on one speaker per clip, holds the music
// source, and owns the player's sound switch. Game code plays through ar_instance[0].
#include <array>
#include <cstdint>
#include <map>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio.h"
#include "platform/scene.h"

namespace unveil {

class sound_manager : public Behaviour<sound_manager> {
 public:
  /// The managers by slot number; a slot reads empty once its manager is destroyed.
  static inline std::array<Ref<sound_manager>, 10> ar_instance{};
  /// This manager's slot in ar_instance, 0..9 (layout).
  int32_t n = 0;
  /// The background music (layout).
  ClipId bgm;
  /// Where the music is routed; null routes it to no group (layout).
  MixerGroupId bgmAudioGroup;
  /// The music's volume, 0..1 (layout).
  float bgmVolume = 1.0f;
  /// The music's source: the first audio source of this object, set in awake.
  Ref<AudioSource> bgm_speaker;

 private:
  std::vector<Ref<AudioSource>> ar_speaker;
  // The variation's own numbers, so sound never shifts the game's random sequence.
  std::minstd_rand vary_rng_{0x50d};

 public:
  /// The sound effects; each clip's name is its sound name (layout).
  std::vector<ClipId> ar_sound;
  std::map<std::string, Ref<AudioSource>, std::less<>> dic_speaker;
  std::map<std::string, ClipId, std::less<>> dic_sound;
  /// Where the effects are routed; null routes them to no group (layout).
  MixerGroupId audioGroup;
  /// How a sound varies from one playOneShot to the next, so a burst of the same sound does not
  /// ring as one machine-gun note: pitch and gain each drawn uniformly from their range (layout).
  struct Variation {
    float pitch_min = 1, pitch_max = 1;
    float gain_min = 1, gain_max = 1;
  };
  std::map<std::string, Variation, std::less<>> dic_variation;

  /// The sound switch, stored under "option_sound" (1 on, 0 off; absent reads as on), read at every use.
  static bool option_sound();
  static void option_sound(bool v);

  // The operations marked "needs sound on" do nothing at all, and look nothing up, while the switch
  // is off. A name with no speaker is logged once per name and the call does nothing.
  /// Plays the clip once on its speaker over whatever it plays, at the speaker's volume. Needs sound on.
  void playOneShot(std::string_view name);
  /// (Re)starts the speaker from the beginning of its clip. Needs sound on.
  void play(std::string_view name);
  void i_play(std::string_view name);
  /// Sets looping and volume, then (re)starts. Needs sound on.
  void playSet(std::string_view name, float volume, bool loop);
  /// Not looping, at `volume`, (re)started. Needs sound on.
  void playVolume(std::string_view name, float volume);
  /// Sets looping, volume 1, then (re)starts, whatever the switch says (silent under the pause).
  void playLoop(std::string_view name, bool loop);
  void setVolume(std::string_view name, float volume);
  void stop(std::string_view name);
  /// The music source takes the named effect clip unless `name` is empty, then (re)starts.
  void playBgm(std::string_view name);
  void stopBgm();
  /// Flips the switch, then holds all audio while it is off and releases it while it is on.
  void soundOnOff();

  void awake() override;
  /// "soundOnOff", "stopBgm", and "playBgm" (the current music), for controls of the layout.
  bool on_message(std::string_view name) override;

 private:
  AudioSource* speaker(std::string_view name) const;
};

/// How many times each sound name started playing through any manager since start-up (or the last
/// reset); a call that did nothing (sound off, unknown name) does not count. For --report.
std::map<std::string, int> sound_play_counts();
void reset_sound_play_counts();

}  // namespace unveil
