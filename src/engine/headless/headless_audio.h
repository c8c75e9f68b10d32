#pragma once
// An audio backend without a device: it keeps every source's settings and records, in order, what
// was played, so tests can read what the game would have sounded like. It has no clock, so a voice
// it started counts as playing until it is stopped.
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "engine/core/slot_table.h"
#include "platform/audio.h"

namespace unveil {

struct AudioRecord {
  enum class Kind { play, one_shot, stop };
  uint64_t order = 0;  ///< 1 for the first record of this backend, counting up
  Kind kind = Kind::play;
  std::string clip;    ///< the clip's name; empty for a stop or a source with no clip
  SourceId source;
  float gain = 0;      ///< source volume x one-shot scale x group volume when it started
  bool loop = false;
  bool held = false;   ///< started under the global pause (silent until it is lifted)
  bool silent = false; ///< the clip's file was missing
  float pitch = 1;     ///< one-shots: the speed it plays at
};

class HeadlessAudio final : public AudioBackend {
 public:
  /// Records beyond this many drop the oldest, so a long headless run stays small.
  static constexpr size_t kMaxRecords = 4096;

  bool available() const override { return false; }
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

  void set_paused(bool paused) override { paused_ = paused; }
  bool paused() const override { return paused_; }

  const std::deque<AudioRecord>& records() const { return records_; }
  void clear_records() { records_.clear(); }
  /// One-shots the source has started since it was last stopped, less those a voice limit stopped.
  int one_shot_voices(SourceId s) const;
  /// Live sources.
  size_t source_count() const { return source_count_; }

 private:
  struct Source {
    ClipId clip;
    float volume = 1.0f;
    bool loop = false;
    MixerGroupId output;
    bool playing = false;
    int one_shots = 0;
  };
  Source* find(SourceId s, const char* op);
  const Source* find(SourceId s) const { return sources_.get(s.index, s.generation); }
  bool clip_silent(ClipId c);
  float gain_of(const Source& src) const;
  void record(AudioRecord::Kind kind, SourceId s, ClipId c, float gain, bool loop);

  SlotTable<Source> sources_;
  size_t source_count_ = 0;
  std::vector<float> group_volumes_;  // by group index; absent reads 1
  std::vector<int> clip_state_;       // by clip index: 0 unknown, 1 found, 2 missing
  std::vector<int> voice_limits_;     // by clip index; absent reads 0
  std::vector<float> group_limits_;   // by group index; absent reads 0
  std::vector<std::deque<SourceId>> clip_voices_;  // by clip index: the one-shots sounding, oldest first
  std::deque<AudioRecord> records_;
  uint64_t next_order_ = 1;
  bool paused_ = false;
};

}  // namespace unveil
