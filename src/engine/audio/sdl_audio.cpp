#include "engine/audio/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "engine/audio/audio_names.h"
#include "platform/log.h"

namespace unveil {
namespace {
constexpr int kFrequency = 44100;
constexpr int kBufferFrames = 1024;  // ~23 ms of latency at 44.1 kHz
// Enough for a music loop and ten cuts a second of ~90 ms each, with room to spare; grown on demand.
constexpr int kFirstChannels = 32;
constexpr int kMaxChannels = 256;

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
  Mix_Pause(channel);
}

int mix_volume(float gain) { return static_cast<int>(audio_detail::clamp_gain(gain) * MIX_MAX_VOLUME + 0.5f); }
}  // namespace

SdlAudio::SdlAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    tell_silent(SDL_GetError());
    return;
  }
  Mix_Init(MIX_INIT_OGG);
  if (Mix_OpenAudio(kFrequency, AUDIO_S16SYS, 2, kBufferFrames) != 0) {
    tell_silent(Mix_GetError());
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  open_ = true;
  Uint16 format = 0;
  int out_channels = 0;
  Mix_QuerySpec(&frequency_, &format, &out_channels);
  channel_serial_.assign(static_cast<size_t>(Mix_AllocateChannels(kFirstChannels)), 0);
}

SdlAudio::~SdlAudio() {
  if (!open_) return;
  Mix_HaltChannel(-1);
  for (Mix_Chunk* c : chunks_)
    if (c) Mix_FreeChunk(c);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

ClipId SdlAudio::clip(std::string_view name) {
  ClipId c = audio_detail::intern_clip(name);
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
    clip_tried_[c.index] = 1;
    std::string path = audio_detail::clip_path(*name);
    if (!path.empty()) {
      chunks_[c.index] = Mix_LoadWAV(path.c_str());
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
    halt(src->main);
    for (Voice& v : src->one_shots) halt(v);
    sources_.erase(s.index, s.generation);
  }
}

SdlAudio::Source* SdlAudio::find(SourceId s, const char* op) {
  Source* src = sources_.get(s.index, s.generation);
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

float SdlAudio::gain_of(const Source& src) const { return src.volume * (src.output ? group_volume(src.output) : 1.0f); }

// A channel is this voice's while no later voice has started on it and the mixer still plays it
// (a held channel counts as playing, so the mixer never hands it to another voice).
bool SdlAudio::alive(const Voice& v) const {
  return open_ && v.channel >= 0 && static_cast<size_t>(v.channel) < channel_serial_.size() &&
         channel_serial_[static_cast<size_t>(v.channel)] == v.serial && Mix_Playing(v.channel) != 0;
}

int SdlAudio::free_channel() {
  for (size_t i = 0; i < channel_serial_.size(); ++i)
    if (Mix_Playing(static_cast<int>(i)) == 0) return static_cast<int>(i);
  int have = static_cast<int>(channel_serial_.size());
  if (have >= kMaxChannels) {
    log_warning_once("audio: every mixer channel is busy; a sound was dropped");
    return -1;
  }
  channel_serial_.resize(static_cast<size_t>(Mix_AllocateChannels(have * 2)), 0);
  return have < static_cast<int>(channel_serial_.size()) ? have : -1;
}

SdlAudio::Voice SdlAudio::start(Mix_Chunk* ch, bool loop, float gain, float scale) {
  Voice v;
  v.scale = scale;
  if (!open_ || !ch) return v;
  int c = free_channel();
  if (c < 0) return v;
  // Under the pause the voice starts muted and is held at once, so the mixer thread cannot let a
  // few milliseconds of it through between the two calls.
  Mix_Volume(c, paused_ ? 0 : mix_volume(gain));
  if (Mix_PlayChannel(c, ch, loop ? -1 : 0) < 0) {
    log_warning_once(std::string("audio: cannot start a sound (") + Mix_GetError() + ")");
    return v;
  }
  if (paused_) {
    hold(c);
    Mix_Volume(c, mix_volume(gain));
  }
  v.channel = c;
  v.serial = next_serial_++;
  channel_serial_[static_cast<size_t>(c)] = v.serial;
  return v;
}

void SdlAudio::halt(Voice& v) {
  if (alive(v)) Mix_HaltChannel(v.channel);
  v = Voice{};
}

void SdlAudio::apply_volume(const Source& src) {
  float g = gain_of(src);
  if (alive(src.main)) Mix_Volume(src.main.channel, mix_volume(g));
  for (const Voice& v : src.one_shots)
    if (alive(v)) Mix_Volume(v.channel, mix_volume(g * v.scale));
}

void SdlAudio::play(SourceId s) {
  Source* src = find(s, "play");
  if (!src) return;
  halt(src->main);
  src->main = start(chunk(src->clip), src->loop, gain_of(*src), 1.0f);
}

void SdlAudio::play_one_shot(SourceId s, ClipId c, float volume_scale) {
  Source* src = find(s, "play_one_shot");
  if (!src) return;
  std::erase_if(src->one_shots, [&](const Voice& v) { return !alive(v); });
  float scale = audio_detail::clamp_gain(volume_scale);
  Voice v = start(chunk(c), false, gain_of(*src) * scale, scale);
  if (v.channel >= 0) src->one_shots.push_back(v);
}

void SdlAudio::stop(SourceId s) {
  Source* src = find(s, "stop");
  if (!src) return;
  halt(src->main);
  for (Voice& v : src->one_shots) halt(v);
  src->one_shots.clear();
}

bool SdlAudio::is_playing(SourceId s) const {
  const Source* src = find(s);
  return src && alive(src->main);
}

void SdlAudio::set_paused(bool paused) {
  paused_ = paused;
  if (!open_) return;
  if (paused) hold(-1);
  else Mix_Resume(-1);
}

}  // namespace unveil
