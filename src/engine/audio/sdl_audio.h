#pragma once
// The audio backend on SDL2_mixer: clips are decoded whole into memory and every voice plays on a
// mixer channel of its own, so one-shots overlap freely and the music loops on its channel.
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/slot_table.h"
#include "platform/audio.h"

struct Mix_Chunk;

namespace unveil {

class SdlAudio final : public AudioBackend {
 public:
  /// Opens the default output (the driver SDL_AUDIODRIVER names, if set). Where no device can be
  /// opened the backend runs silent, says so once on the log, and every call still works.
  SdlAudio();
  ~SdlAudio() override;
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  bool available() const override { return open_; }
  ClipId clip(std::string_view name) override;
  std::string clip_name(ClipId c) const override;
  MixerGroupId group(std::string_view name) override;
  std::string group_name(MixerGroupId g) const override;
  void set_group_volume(MixerGroupId g, float volume) override;
  float group_volume(MixerGroupId g) const override;

  SourceId create_source() override;
  void destroy_source(SourceId s) override;
  bool valid(SourceId s) const override { return sources_.get(s.index, s.generation) != nullptr; }
  void set_clip(SourceId s, ClipId c) override;
  ClipId source_clip(SourceId s) const override;
  void set_volume(SourceId s, float volume) override;
  float volume(SourceId s) const override;
  void set_loop(SourceId s, bool loop) override;
  bool loop(SourceId s) const override;
  void set_output(SourceId s, MixerGroupId g) override;
  MixerGroupId output(SourceId s) const override;

  void play(SourceId s) override;
  void play_one_shot(SourceId s, ClipId c, float volume_scale = 1.0f, float pitch = 1.0f) override;
  void set_voice_limit(ClipId c, int n) override;
  int voice_limit(ClipId c) const override;
  void set_group_limit(MixerGroupId g, float ceiling) override;
  float group_limit(MixerGroupId g) const override;
  void stop(SourceId s) override;
  bool is_playing(SourceId s) const override;

  void set_paused(bool paused) override;
  bool paused() const override { return paused_; }

  /// Output format of the open device (0 when closed); for checks.
  int frequency() const { return frequency_; }
  int channels_allocated() const { return static_cast<int>(channel_serial_.size()); }
  /// The loudest sample of the clip as decoded for the device, 0..1 (0 when silent or closed).
  float clip_peak(ClipId c);

 private:
  struct Voice {
    int channel = -1;
    uint64_t serial = 0;
    float scale = 1.0f;
  };
  struct Source {
    ClipId clip;
    float volume = 1.0f;
    bool loop = false;
    MixerGroupId output;
    Voice main;
    std::vector<Voice> one_shots;
  };
  Source* find(SourceId s, const char* op);
  const Source* find(SourceId s) const { return sources_.get(s.index, s.generation); }
  Mix_Chunk* chunk(ClipId c);
  bool alive(const Voice& v) const;
  int free_channel();
  Voice start(Mix_Chunk* ch, bool loop, float gain, float scale, float peak, MixerGroupId group);
  /// The clip resampled to play `pitch` times as fast (kept per clip and 1/200 step of pitch).
  Mix_Chunk* pitched(ClipId c, float pitch);
  /// Sets every playing channel's volume: its gain, and for a limited group the limiter's share.
  void relimit();
  void halt(Voice& v);
  void apply_volume(const Source& src);
  float gain_of(const Source& src) const;

  bool open_ = false;
  int frequency_ = 0;
  bool paused_ = false;
  SlotTable<Source> sources_;
  std::vector<Mix_Chunk*> chunks_;    // by clip index; null until loaded or when silent
  std::vector<uint8_t> clip_tried_;   // by clip index
  std::vector<float> group_volumes_;  // by group index; absent reads 1
  std::vector<uint64_t> channel_serial_;  // the voice that last started on each channel
  struct ChannelUse {
    float gain = 0;  // before the limiter
    float peak = 0;  // of its clip
    MixerGroupId group;
  };
  std::vector<ChannelUse> channel_use_;  // by channel, for the voice that last started on it
  uint64_t next_serial_ = 1;
  std::vector<float> peaks_;          // by clip index; < 0 until measured
  std::vector<int> voice_limits_;     // by clip index; absent reads 0
  std::vector<std::deque<Voice>> clip_voices_;  // by clip index: its limited one-shots, oldest first
  std::vector<float> group_limits_;   // by group index; absent reads 0
  struct Pitched {
    Mix_Chunk* chunk = nullptr;
    std::vector<int16_t> samples;
  };
  std::map<std::pair<uint32_t, int>, Pitched> pitched_;
};

}  // namespace unveil
