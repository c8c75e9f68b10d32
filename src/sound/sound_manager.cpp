/*
 * Turns sound names into playback. awake builds one child speaker per distinct clip name and fills
 * the two lookup maps that the playing methods use. Most of those methods first test the stored
 * switch, while playLoop and playBgm start regardless and rely on the global audio pause for
 * silence. Started sounds are tallied in one count shared by all managers, which a new game clears
 * together with the manager slots.
 */
#include "sound/sound_manager.h"

#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/new_game.h"

namespace unveil {
namespace {
// The map is built on first use, so it is ready whatever the order of static initialization.
std::map<std::string, int>& play_counts() {
  static std::map<std::string, int> m;
  return m;
}

void count(std::string_view name) { ++play_counts()[std::string(name)]; }
}  // namespace

std::map<std::string, int> sound_play_counts() { return play_counts(); }
void reset_sound_play_counts() { play_counts().clear(); }

// Any stored value other than 1 reads as off.
bool sound_manager::option_sound() { return prefs().get_int("option_sound", 1) == 1; }

void sound_manager::option_sound(bool v) { prefs().set_int("option_sound", v ? 1 : 0); }

void sound_manager::awake() {
  // The pause has to be set from the stored switch here, or a player who had turned sound off
  // would hear the music and loops.
  audio().set_paused(!option_sound());

  // A manager with a bad slot still builds its speakers below; it just cannot be reached through
  // ar_instance.
  if (n >= 0 && n < static_cast<int32_t>(ar_instance.size())) ar_instance[static_cast<size_t>(n)] = this;
  else log_error("sound_manager on \"" + object()->name() + "\": slot " + std::to_string(n) + " is not 0..9; not registered");

  object()->add_component<AudioSource>();
  // Looked up rather than taken from add_component: a source already on the object comes first and
  // becomes the music source.
  bgm_speaker = object()->get_component<AudioSource>();
  if (bgmAudioGroup) bgm_speaker->set_output(bgmAudioGroup);
  bgm_speaker->set_loop(true);
  bgm_speaker->set_clip(bgm);
  bgm_speaker->set_volume(bgmVolume);

  ar_speaker.assign(ar_sound.size(), nullptr);

  for (ClipId clip : ar_sound) {
    std::string name = audio().clip_name(clip);
    if (dic_speaker.find(name) != dic_speaker.end()) {
      log_warning("sound_manager on \"" + object()->name() + "\": a second clip named \"" + name +
                  "\" is skipped; the first one plays under that name");
      continue;
    }
    Object* holder = create_object("speaker-" + name, object());
    auto* source = holder->add_component<AudioSource>();
    // Keeps the effects from sounding as their holders are created.
    source->set_play_on_awake(false);
    source->set_clip(clip);
    if (audioGroup) source->set_output(audioGroup);
    // Both maps get the same keys here; playOneShot depends on that when it dereferences its
    // dic_sound lookup unchecked.
    dic_speaker.emplace(name, source);
    dic_sound.emplace(name, clip);
  }
}

// Returns null for an unknown name and also for a speaker that has since been destroyed, so
// callers must test the result.
AudioSource* sound_manager::speaker(std::string_view name) const {
  auto it = dic_speaker.find(name);
  AudioSource* s = it != dic_speaker.end() ? it->second.get() : nullptr;
  if (!s) log_warning_once("sound_manager: no sound named \"" + std::string(name) + "\"; nothing plays");
  return s;
}

void sound_manager::playOneShot(std::string_view name) {
  if (!option_sound()) return;
  AudioSource* s = speaker(name);
  if (!s) return;
  float gain = 1, pitch = 1;
  if (auto v = dic_variation.find(name); v != dic_variation.end()) {
    std::uniform_real_distribution<float> u(0.0f, 1.0f);
    // Maps a draw from 0..1 linearly onto the range: 0.9 to 1.1 with a draw of 0.25 gives 0.95. A
    // name without a variation keeps gain and pitch at 1.
    pitch = v->second.pitch_min + (v->second.pitch_max - v->second.pitch_min) * u(vary_rng_);
    gain = v->second.gain_min + (v->second.gain_max - v->second.gain_min) * u(vary_rng_);
  }
  s->play_one_shot(dic_sound.find(name)->second, gain, pitch);
  count(name);
}

// Looping and volume stay as an earlier playSet, playVolume, playLoop or setVolume left them on
// this speaker.
void sound_manager::play(std::string_view name) {
  if (!option_sound()) return;
  AudioSource* s = speaker(name);
  if (!s) return;
  s->play();
  count(name);
}

void sound_manager::i_play(std::string_view name) { play(name); }

void sound_manager::playSet(std::string_view name, float volume, bool loop) {
  if (!option_sound()) return;
  AudioSource* s = speaker(name);
  if (!s) return;
  s->set_loop(loop);
  s->set_volume(volume);
  s->play();
  count(name);
}

void sound_manager::playVolume(std::string_view name, float volume) {
  if (!option_sound()) return;
  AudioSource* s = speaker(name);
  if (!s) return;
  s->set_loop(false);
  s->set_volume(volume);
  s->play();
  count(name);
}

void sound_manager::playLoop(std::string_view name, bool loop) {
  // With no switch test, a loop begun while sound is off is held by the pause and can be heard
  // once soundOnOff releases it.
  AudioSource* s = speaker(name);
  if (!s) return;
  s->set_loop(loop);
  s->set_volume(1.0f);
  s->play();
  count(name);
}

void sound_manager::setVolume(std::string_view name, float volume) {
  if (AudioSource* s = speaker(name)) s->set_volume(volume);
}

void sound_manager::stop(std::string_view name) {
  if (AudioSource* s = speaker(name)) s->stop();
}

void sound_manager::playBgm(std::string_view name) {
  if (!bgm_speaker) return;
  if (!name.empty()) {
    auto it = dic_sound.find(name);
    if (it == dic_sound.end()) {
      log_warning_once("sound_manager: no sound named \"" + std::string(name) + "\"; nothing plays");
      return;
    }
    // The clip stays on the source, so a later call with an empty name restarts this one, not the
    // layout's bgm. An unknown name returns earlier and leaves the current music alone.
    bgm_speaker->set_clip(it->second);
  }
  bgm_speaker->play();
  // Counted under the name of the clip on the source, since the argument may be empty.
  count(audio().clip_name(bgm_speaker->clip()));
}

void sound_manager::stopBgm() {
  if (bgm_speaker) bgm_speaker->stop();
}

void sound_manager::soundOnOff() {
  // The new value is stored first because the next line reads it back to decide the pause.
  option_sound(!option_sound());
  audio().set_paused(!option_sound());
}

bool sound_manager::on_message(std::string_view name) {
  if (name == "soundOnOff") soundOnOff();
  else if (name == "stopBgm") stopBgm();
  else if (name == "playBgm") playBgm("");
  else return false;
  return true;
}

namespace {
// The constant exists only to run the registration at start-up; the counts and slots are static
// and would otherwise carry over into the next game.
[[maybe_unused]] const bool kNewGame = on_new_game([] { reset_sound_play_counts(); sound_manager::ar_instance = {}; });
}  // namespace

}  // namespace unveil
