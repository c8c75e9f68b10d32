/*
 * Plays sources through SDL_mixer channels. Starting a sound takes a free channel, starts it
 * muted, stamps it with a fresh serial and records its gain, peak and group; relimit() then works
 * out the volumes of the playing channels together. A voice remembers its channel and serial, so
 * it can tell when the channel has passed to another sound. Clips are decoded on first use and
 * cached, as are their pitched copies. If the device did not open, source settings still work but
 * nothing is played.
 */
#include "engine/audio/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio/audio_names.h"
#include "engine/audio/mixer_library.h"
#include "platform/log.h"

namespace unveil {
namespace {
// The mixer, loaded by the first constructor; every call below is made while the device is open.
const audio_detail::MixerLibrary* g_mix = nullptr;
const audio_detail::MixerLibrary& mix() { return *g_mix; }

constexpr int kFrequency = 44100;
constexpr int kBufferFrames = 1024;  // ~23 ms of latency at 44.1 kHz
// Enough for a music loop and ten cuts a second of ~90 ms each, with room to spare; grown on demand.
constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 256;

// Process-wide, so creating another backend does not repeat the warning.
bool g_told_silent = false;

void tell_silent(const std::string& why) {
  if (g_told_silent) return;
  g_told_silent = true;
  log_warning("audio: no audio device could be opened (" + why + "); the game runs silent");
}

// The mixer marks a held channel with the tick count, and a count of 0 reads as "not held"; SDL's
// clock reads 0 for the first millisecond after start-up (and once every 49 days), so step past it.
void hold(int channel) {
  if (SDL_GetTicks() == 0) SDL_Delay(1);
  mix().Pause(channel);
}

// Rounds to the nearest mixer step: with a maximum of 128, a gain of 0.7 gives 89.6 + 0.5, cut to
// 90.
int mix_volume(float gain) { return static_cast<int>(audio_detail::clamp_gain(gain) * MIX_MAX_VOLUME + 0.5f); }
}  // namespace

SdlAudio::SdlAudio() {
  std::string why;
  if (!g_mix && !(g_mix = audio_detail::mixer_library(&why))) {
    tell_silent(why);
    return;
  }
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    tell_silent(SDL_GetError());
    return;
  }
  mix().Init(MIX_INIT_OGG);
  if (mix().OpenAudio(kFrequency, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
    tell_silent(Mix_GetError());
    // Undone here because the destructor returns at once while open_ is false.
    mix().Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  Uint16 format = 0;
  int out_channels = 0;
  // Asks what was really opened, since the device may not match the requested rate.
  mix().QuerySpec(&frequency_, &format, &out_channels);
  // Both arrays are indexed by mixer channel and must keep the same length; free_channel() grows
  // them together.
  channel_serial_.assign(static_cast<size_t>(mix().AllocateChannels(kFirstChannels)), 0);
  channel_use_.assign(channel_serial_.size(), ChannelUse{});
}

SdlAudio::~SdlAudio() {
  if (!open_) return;
  // Channels stop before any chunk is freed, because the mixer reads chunk memory while it plays.
  mix().HaltChannel(-1);
  for (Mix_Chunk* c : chunks_)
    if (c) mix().FreeChunk(c);
  // These chunks only wrap sample memory owned by the cache entry, so freeing them leaves the
  // samples to their vector.
  for (auto& [key, p] : pitched_)
    if (p.chunk) mix().FreeChunk(p.chunk);
  mix().CloseAudio();
  mix().Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

ClipId SdlAudio::clip(std::string_view name) {
  ClipId c = audio_detail::intern_clip(name);
  // Loading now spares the first play the file read and decoding.
  chunk(c);
  return c;
}

Mix_Chunk* SdlAudio::chunk(ClipId c) {
  const std::string* name = audio_detail::clip_name(c);
  if (!name || !open_) return nullptr;
  if (chunks_.size() <= c.index) {
    chunks_.resize(c.index + 1, nullptr);
    clip_tried_.resize(c.index + 1, 0);
  }
  if (!clip_tried_[c.index]) {
    // Set before the attempt, so a missing or unreadable clip is tried once and then stays null
    // without reading the disk again.
    clip_tried_[c.index] = 1;
    std::string path = audio_detail::clip_path(*name);
    if (!path.empty()) {
      // The final 1 tells the mixer to close the file stream itself.
      chunks_[c.index] = mix().LoadWAV_RW(SDL_RWFromFile(path.c_str(), "rb"), 1);
      if (!chunks_[c.index])
        log_warning("audio: cannot read clip file " + path + " (" + Mix_GetError() + "); the clip \"" + *name +
                    "\" is silent");
    }
  }
  return chunks_[c.index];
}

std::string SdlAudio::clip_name(ClipId c) const {
  const std::string* n = audio_detail::clip_name(c);
  return n ? *n : std::string();
}

MixerGroupId SdlAudio::group(std::string_view name) { return audio_detail::intern_group(name); }

std::string SdlAudio::group_name(MixerGroupId g) const {
  const std::string* n = audio_detail::group_name(g);
  return n ? *n : std::string();
}

void SdlAudio::set_group_volume(MixerGroupId g, float volume) {
  if (!audio_detail::group_name(g)) return;
  // New slots start at full volume, so setting group 3 first leaves groups 1 and 2 at 1.0.
  if (group_volumes_.size() <= g.index) group_volumes_.resize(g.index + 1, 1.0f);
  group_volumes_[g.index] = audio_detail::clamp_gain(volume);
  sources_.for_each([&](Source& src) {
    if (src.output == g) apply_volume(src);
  });
}

float SdlAudio::group_volume(MixerGroupId g) const {
  if (!audio_detail::group_name(g)) return 1.0f;
  return g.index < group_volumes_.size() ? group_volumes_[g.index] : 1.0f;
}

SourceId SdlAudio::create_source() {
  auto k = sources_.insert(Source{});
  return {k.index, k.generation};
}

void SdlAudio::destroy_source(SourceId s) {
  if (Source* src = sources_.get(s.index, s.generation)) {
    // Voices are halted before the erase, since the source holds the only record of its main
    // voice's channel.
    halt(src->main);
    for (Voice& v : src->one_shots) halt(v);
    sources_.erase(s.index, s.generation);
  }
}

SdlAudio::Source* SdlAudio::find(SourceId s, const char* op) {
  Source* src = sources_.get(s.index, s.generation);
  // A null handle is ignored quietly; only a handle that once named a source is worth a warning.
  if (!src && s) log_warning_once(std::string("audio: ") + op + " on a destroyed source is ignored");
  return src;
}

void SdlAudio::set_clip(SourceId s, ClipId c) {
  if (Source* src = find(s, "set_clip")) src->clip = c;
}
ClipId SdlAudio::source_clip(SourceId s) const {
  const Source* src = find(s);
  return src ? src->clip : ClipId{};
}
void SdlAudio::set_volume(SourceId s, float volume) {
  if (Source* src = find(s, "set_volume")) {
    src->volume = audio_detail::clamp_gain(volume);
    apply_volume(*src);
  }
}
float SdlAudio::volume(SourceId s) const {
  const Source* src = find(s);
  return src ? src->volume : 0.0f;
}
void SdlAudio::set_loop(SourceId s, bool loop) {
  // Read only when play() starts the main voice, so a sound already running keeps its looping.
  if (Source* src = find(s, "set_loop")) src->loop = loop;
}
bool SdlAudio::loop(SourceId s) const {
  const Source* src = find(s);
  return src && src->loop;
}
void SdlAudio::set_output(SourceId s, MixerGroupId g) {
  if (Source* src = find(s, "set_output")) {
    src->output = g;
    apply_volume(*src);
  }
}
MixerGroupId SdlAudio::output(SourceId s) const {
  const Source* src = find(s);
  return src ? src->output : MixerGroupId{};
}

// A source without a group uses its own volume alone; volume 0.5 in a group at 0.8 gives 0.4.
float SdlAudio::gain_of(const Source& src) const { return src.volume * (src.output ? group_volume(src.output) : 1.0f); }

// A channel is this voice's while no later voice has started on it and the mixer still plays it
// (a held channel counts as playing, so the mixer never hands it to another voice).
bool SdlAudio::alive(const Voice& v) const {
  return open_ && v.channel >= 0 && static_cast<size_t>(v.channel) < channel_serial_.size() &&
         channel_serial_[static_cast<size_t>(v.channel)] == v.serial && mix().Playing(v.channel) != 0;
}

int SdlAudio::free_channel() {
  for (size_t i = 0; i < channel_serial_.size(); ++i)
    if (mix().Playing(static_cast<int>(i)) == 0) return static_cast<int>(i);
  int have = static_cast<int>(channel_serial_.size());
  if (have >= kMaxChannels) {
    log_warning_once("audio: every mixer channel is busy; a sound was dropped");
    return -1;
  }
  // Doubling makes the old count the first new index: with 32 busy channels the mixer is asked for
  // 64 and channel 32 is returned. If it grants no more than before, the result is -1.
  channel_serial_.resize(static_cast<size_t>(mix().AllocateChannels(have * 2)), 0);
  channel_use_.resize(channel_serial_.size(), ChannelUse{});
  return have < static_cast<int>(channel_serial_.size()) ? have : -1;
}

SdlAudio::Voice SdlAudio::start(Mix_Chunk* ch, bool loop, float gain, float scale, float peak, MixerGroupId group) {
  Voice v;
  v.scale = scale;
  if (!open_ || !ch) return v;
  int c = free_channel();
  if (c < 0) return v;
  // Under the pause the voice starts muted and is held at once, so the mixer thread cannot let a
  // few milliseconds of it through between the two calls. Otherwise it starts silent too, and
  // the limiter gives it its volume before the mixer reads it.
  mix().Volume(c, 0);
  // Loop count -1 repeats without end and 0 plays once; the last -1 sets no time limit.
  if (mix().PlayChannelTimed(c, ch, loop ? -1 : 0, -1) < 0) {
    log_warning_once(std::string("audio: cannot start a sound (") + Mix_GetError() + ")");
    return v;
  }
  if (paused_) hold(c);
  v.channel = c;
  v.serial = next_serial_++;
  channel_serial_[static_cast<size_t>(c)] = v.serial;
  // Must be recorded before relimit(), which would otherwise use the gain and group of the
  // channel's previous sound.
  channel_use_[static_cast<size_t>(c)] = ChannelUse{gain, peak, group};
  relimit();
  return v;
}

// Lowers limited groups so that the summed peaks fit under their ceiling. With a ceiling of 0.8,
// other sounds at 0.2 and the group's own at 1.2, the factor is (0.8 - 0.2) / 1.2 = 0.5. If the
// others already reach the ceiling, the factor is 0 and the group falls silent; the clamp at 1
// means a quiet group is never boosted.
void SdlAudio::relimit() {
  if (!open_) return;
  const size_t n = channel_serial_.size();
  // The peak levels that can meet in the output: every playing channel's clip peak at its gain.
  auto limit_of = [&](MixerGroupId g) { return g && g.index < group_limits_.size() ? group_limits_[g.index] : 0.0f; };
  std::vector<float> factor(group_limits_.size(), 1.0f);
  for (size_t g = 0; g < group_limits_.size(); ++g) {
    // A ceiling of 0 means no limit, so the factor stays 1.
    if (group_limits_[g] <= 0) continue;
    float mine = 0, others = 0;
    for (size_t i = 0; i < n; ++i) {
      if (mix().Playing(static_cast<int>(i)) == 0) continue;
      const ChannelUse& u = channel_use_[i];
      (u.group.index == g ? mine : others) += u.peak * u.gain;
    }
    if (mine > 0) factor[g] = std::clamp((group_limits_[g] - others) / mine, 0.0f, 1.0f);
  }
  for (size_t i = 0; i < n; ++i) {
    if (mix().Playing(static_cast<int>(i)) == 0) continue;
    const ChannelUse& u = channel_use_[i];
    if (limit_of(u.group) > 0) {
      // Rounded down, so the sum the mixer makes stays under the ceiling.
      float g = audio_detail::clamp_gain(u.gain * factor[u.group.index]);
      mix().Volume(static_cast<int>(i), static_cast<int>(std::floor(g * MIX_MAX_VOLUME)));
    } else {
      mix().Volume(static_cast<int>(i), mix_volume(u.gain));
    }
  }
}

// Measures the loudest sample once per clip; -1 marks a clip not yet measured. A clip that did not
// load gives 0.
float SdlAudio::clip_peak(ClipId c) {
  Mix_Chunk* ch = chunk(c);
  if (!ch) return 0;
  if (peaks_.size() <= c.index) peaks_.resize(c.index + 1, -1.0f);
  if (peaks_[c.index] < 0) {
    Uint16 format = 0;
    int freq = 0, channels = 0;
    mix().QuerySpec(&freq, &format, &channels);
    float peak = 1.0f;  // a format not measured here counts as full scale
    if (format == AUDIO_S16SYS) {
      const auto* s = reinterpret_cast<const int16_t*>(ch->abuf);
      int m = 0;
      // alen counts bytes, hence the halving. Widening to int before abs lets -32768 become 32768,
      // which then gives a peak of exactly 1.0.
      for (Uint32 i = 0; i < ch->alen / 2; ++i) m = std::max(m, std::abs(static_cast<int>(s[i])));
      peak = static_cast<float>(m) / 32768.0f;
    }
    peaks_[c.index] = peak;
  }
  return peaks_[c.index];
}

Mix_Chunk* SdlAudio::pitched(ClipId c, float pitch) {
  Mix_Chunk* base = chunk(c);
  // Pitch is rounded to steps of 1/200, so nearby values share one cached copy: 1.1 and 1.101 both
  // give step 20, while 1.002 gives step 0 and plays the original.
  const int step = static_cast<int>(std::lround((std::clamp(pitch, kMinPitch, kMaxPitch) - 1.0f) * 200.0f));
  if (!base || step == 0) return base;
  auto key = std::make_pair(c.index, step);
  if (auto it = pitched_.find(key); it != pitched_.end()) return it->second.chunk ? it->second.chunk : base;
  // The entry is created before the checks below, so a clip that cannot be resampled leaves an
  // empty one and later calls fall back to the original straight away.
  Pitched& p = pitched_[key];
  Uint16 format = 0;
  int freq = 0, channels = 0;
  mix().QuerySpec(&freq, &format, &channels);
  if (format != AUDIO_S16SYS || channels <= 0) return base;
  // Linear interpolation between the decoded frames: never louder than the original's peak.
  const auto* in = reinterpret_cast<const int16_t*>(base->abuf);
  const size_t frames = base->alen / 2 / static_cast<size_t>(channels);
  if (frames < 2) return base;
  const double speed = 1.0 + step / 200.0;
  // Stops at the last input frame: 1001 frames at speed 1.25 give 1000 / 1.25 + 1 = 801.
  const size_t out_frames = static_cast<size_t>(static_cast<double>(frames - 1) / speed) + 1;
  p.samples.resize(out_frames * static_cast<size_t>(channels));
  for (size_t f = 0; f < out_frames; ++f) {
    double at = static_cast<double>(f) * speed;
    // Keeps i + 1 inside the clip. In that example, output frame 800 lands on 1000, so i is held
    // at 999 and t becomes 1, which yields the last frame exactly.
    size_t i = std::min(static_cast<size_t>(at), frames - 2);
    double t = at - static_cast<double>(i);
    for (int k = 0; k < channels; ++k) {
      double a = in[i * channels + k], b = in[(i + 1) * channels + k];
      p.samples[f * channels + k] = static_cast<int16_t>(std::lround(a + (b - a) * t));
    }
  }
  // The mixer does not copy this memory, so the samples stay in the cache entry for as long as the
  // chunk is used.
  p.chunk = mix().QuickLoad_RAW(reinterpret_cast<Uint8*>(p.samples.data()), static_cast<Uint32>(p.samples.size() * 2));
  return p.chunk ? p.chunk : base;
}

// The alive() test protects other sounds: if this voice had serial 7 on channel 3 and serial 8 has
// since started there, the channel is left alone. The voice is reset either way.
void SdlAudio::halt(Voice& v) {
  if (alive(v)) mix().HaltChannel(v.channel);
  v = Voice{};
}

// Records the new gain and group on the source's live voices, then recomputes the volumes once for
// all of them. One-shots keep their own scale: source gain 0.8 with scale 0.5 gives 0.4.
void SdlAudio::apply_volume(const Source& src) {
  const float g = gain_of(src);
  auto use = [&](const Voice& v, float gain) {
    if (!alive(v)) return;
    ChannelUse& u = channel_use_[static_cast<size_t>(v.channel)];
    u.gain = gain;
    u.group = src.output;
  };
  use(src.main, g);
  for (const Voice& v : src.one_shots) use(v, g * v.scale);
  relimit();
}

void SdlAudio::play(SourceId s) {
  Source* src = find(s, "play");
  if (!src) return;
  // Playing again restarts the main sound, while one-shots already running go on.
  halt(src->main);
  src->main = start(chunk(src->clip), src->loop, gain_of(*src), 1.0f, clip_peak(src->clip), src->output);
}

void SdlAudio::play_one_shot(SourceId s, ClipId c, float volume_scale, float pitch) {
  Source* src = find(s, "play_one_shot");
  if (!src) return;
  // Finished one-shots are dropped here, which keeps the list from growing with each shot.
  std::erase_if(src->one_shots, [&](const Voice& v) { return !alive(v); });
  const int limit = voice_limit(c);
  if (limit > 0) {
    if (clip_voices_.size() <= c.index) clip_voices_.resize(c.index + 1);
    auto& q = clip_voices_[c.index];
    std::erase_if(q, [&](const Voice& v) { return !alive(v); });
    // The queue belongs to the clip, so the limit spans all sources. With a limit of 3 and 3
    // voices alive, the oldest is halted to make room; its copy in a source's list then fails
    // alive() and is pruned later.
    while (static_cast<int>(q.size()) >= limit) {
      halt(q.front());
      q.pop_front();
    }
  }
  float scale = audio_detail::clamp_gain(volume_scale);
  Voice v = start(pitched(c, pitch), false, gain_of(*src) * scale, scale, clip_peak(c), src->output);
  // Nothing started, because of a missing clip or no channel, so there is no voice to track.
  if (v.channel < 0) return;
  src->one_shots.push_back(v);
  if (limit > 0) clip_voices_[c.index].push_back(v);
}

void SdlAudio::set_voice_limit(ClipId c, int n) {
  if (!audio_detail::clip_name(c)) return;
  if (voice_limits_.size() <= c.index) voice_limits_.resize(c.index + 1, 0);
  // Zero or a negative count means no limit.
  voice_limits_[c.index] = n > 0 ? n : 0;
}

int SdlAudio::voice_limit(ClipId c) const { return c.index < voice_limits_.size() ? voice_limits_[c.index] : 0; }

void SdlAudio::set_group_limit(MixerGroupId g, float ceiling) {
  if (!audio_detail::group_name(g)) return;
  if (group_limits_.size() <= g.index) group_limits_.resize(g.index + 1, 0.0f);
  // Setting 0 lifts the ceiling instead of muting the group.
  group_limits_[g.index] = audio_detail::clamp_gain(ceiling);
  relimit();
}

float SdlAudio::group_limit(MixerGroupId g) const {
  return g.index < group_limits_.size() ? group_limits_[g.index] : 0.0f;
}

void SdlAudio::stop(SourceId s) {
  Source* src = find(s, "stop");
  if (!src) return;
  // Unlike play(), this ends the one-shots as well as the main voice.
  halt(src->main);
  for (Voice& v : src->one_shots) halt(v);
  src->one_shots.clear();
}

// Reports the main voice only; a source with just one-shots running gives false, and a held sound
// still counts as playing.
bool SdlAudio::is_playing(SourceId s) const {
  const Source* src = find(s);
  return src && alive(src->main);
}

void SdlAudio::set_paused(bool paused) {
  // Stored even without a device. The mixer's pause reaches only channels already playing, so
  // start() checks this flag to hold sounds begun during the pause.
  paused_ = paused;
  if (!open_) return;
  if (paused) hold(-1);
  else mix().Resume(-1);
}

}  // namespace unveil
