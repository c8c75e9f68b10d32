#pragma once
// Audio: clips by name, sources that play them, mixer groups as outputs, and one global pause.
//
// A source has one voice that `play` restarts and any number of one-shot voices that overlap it.
// The global pause holds every voice of every source at once; voices started while it is on
// start held (silent) and become audible when it is lifted. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/scene.h"

namespace unveil {

// Handles. Zero is null; once a source is destroyed its handle's generation no longer matches, so
// a call with it is logged once and ignored instead of reaching whatever reused the slot.

struct ClipId {
  uint32_t index = 0;
  uint32_t generation = 0;
  constexpr explicit operator bool() const { return index != 0; }
  constexpr bool operator==(const ClipId&) const = default;
};

struct SourceId {
  uint32_t index = 0;
  uint32_t generation = 0;
  constexpr explicit operator bool() const { return index != 0; }
  constexpr bool operator==(const SourceId&) const = default;
};

struct MixerGroupId {
  uint32_t index = 0;
  uint32_t generation = 0;
  constexpr explicit operator bool() const { return index != 0; }
  constexpr bool operator==(const MixerGroupId&) const = default;
};

/// The range of a one-shot's pitch.
inline constexpr float kMinPitch = 0.5f;
inline constexpr float kMaxPitch = 2.0f;

/// The two outputs the game routes to; every backend has both from the start.
inline constexpr std::string_view kMusicGroup = "music";
inline constexpr std::string_view kEffectsGroup = "effects";

/// One audio implementation (a sound device or a recorder). Volumes are linear gains 0..1 and are
/// clamped to that range. A source's output gain is its volume times its group's volume.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;

  /// Whether sound reaches a device. False for a recorder and when no device could be opened.
  virtual bool available() const = 0;

  /// The clip called `name`: assets/sound/<name>.wav, or .ogg, read on first use and kept. A
  /// missing or unreadable file is logged with its path and gives a valid clip that plays silence.
  virtual ClipId clip(std::string_view name) = 0;
  /// The name the clip was asked for; empty for a stale or null handle.
  virtual std::string clip_name(ClipId c) const = 0;

  /// The group called `name`, made on first use.
  virtual MixerGroupId group(std::string_view name) = 0;
  virtual std::string group_name(MixerGroupId g) const = 0;
  virtual void set_group_volume(MixerGroupId g, float volume) = 0;
  virtual float group_volume(MixerGroupId g) const = 0;

  /// A new source: no clip, volume 1, not looping, no group (full gain). It never plays by itself.
  virtual SourceId create_source() = 0;
  /// Stops its voices and frees the handle.
  virtual void destroy_source(SourceId s) = 0;
  virtual bool valid(SourceId s) const = 0;
  /// Applies to the next `play`; a running voice keeps the clip it started with.
  virtual void set_clip(SourceId s, ClipId c) = 0;
  virtual ClipId source_clip(SourceId s) const = 0;
  /// Applies at once to every voice of the source.
  virtual void set_volume(SourceId s, float volume) = 0;
  virtual float volume(SourceId s) const = 0;
  /// Applies to the next `play`.
  virtual void set_loop(SourceId s, bool loop) = 0;
  virtual bool loop(SourceId s) const = 0;
  /// Null routes to no group (full gain). Applies at once.
  virtual void set_output(SourceId s, MixerGroupId g) = 0;
  virtual MixerGroupId output(SourceId s) const = 0;

  /// (Re)starts the source's own voice from the beginning of its clip; its one-shots go on.
  virtual void play(SourceId s) = 0;
  /// Starts `c` once on a new voice of the source at the source's volume times `volume_scale`,
  /// overlapping whatever the source is playing. `pitch` plays it that many times as fast (and as
  /// much higher), held within kMinPitch..kMaxPitch.
  virtual void play_one_shot(SourceId s, ClipId c, float volume_scale = 1.0f, float pitch = 1.0f) = 0;
  /// At most `n` one-shot voices of `c` sound at once, over every source: one more stops the
  /// oldest first. 0, the default, is no limit.
  virtual void set_voice_limit(ClipId c, int n) = 0;
  virtual int voice_limit(ClipId c) const = 0;
  /// A limiter on group `g`: while the peak levels of every voice playing (the other groups'
  /// included) would add up past `ceiling` (linear, 0..1), the group's voices are turned down
  /// together so the sum stays at it, and the output cannot clip. 0, the default, is no limiter.
  virtual void set_group_limit(MixerGroupId g, float ceiling) = 0;
  virtual float group_limit(MixerGroupId g) const = 0;
  /// Stops every voice of the source, its one-shots included.
  virtual void stop(SourceId s) = 0;
  /// The source's own voice has been started and has neither ended nor been stopped. A held voice
  /// (global pause) counts as playing.
  virtual bool is_playing(SourceId s) const = 0;

  /// Holds (true) or releases (false) every voice of the game at once.
  virtual void set_paused(bool paused) = 0;
  virtual bool paused() const = 0;
};

/// The installed backend; a recording headless backend until the program installs another.
AudioBackend& audio();

/// A component that plays clips on its object: the settings live here and are pushed to the
/// installed backend's source, which is made on first use. Copies (template instances) copy the
/// settings, never the voices. Disabling the component stops it.
class AudioSource : public Behaviour<AudioSource> {
 public:
  AudioSource() = default;
  AudioSource(const AudioSource& o);
  ~AudioSource() override;

  ClipId clip() const { return clip_; }
  void set_clip(ClipId c);
  float volume() const { return volume_; }
  void set_volume(float v);
  bool loop() const { return loop_; }
  void set_loop(bool on);
  MixerGroupId output() const { return output_; }
  void set_output(MixerGroupId g);
  /// Whether the source starts its clip each time it is enabled. Off unless set.
  bool play_on_awake() const { return play_on_awake_; }
  void set_play_on_awake(bool on) { play_on_awake_ = on; }

  void play();
  void play_one_shot(ClipId c, float volume_scale = 1.0f, float pitch = 1.0f);
  void stop();
  bool is_playing() const;
  /// The backend source behind this component (made on first call).
  SourceId source_id();

  void on_enable() override;
  void on_disable() override;

 private:
  SourceId ensure();
  SourceId live() const;

  ClipId clip_;
  float volume_ = 1.0f;
  bool loop_ = false;
  bool play_on_awake_ = false;
  MixerGroupId output_;
  SourceId source_;
  uint64_t backend_epoch_ = 0;
};

}  // namespace unveil
