/*
 * Holds a component's sound settings and creates its backend source only when playing, or a
 * request for the id, first needs one. Setters store the value and pass it on only to a live
 * source; ensure() replays the stored values on a new one, so they survive a change of backend.
 */
#include "engine/audio/audio_names.h"
#include "platform/audio.h"

namespace unveil {

// Copies the settings but not the source handle or its epoch, so two components never share one
// source and destroy it twice.
AudioSource::AudioSource(const AudioSource& o)
    : Behaviour<AudioSource>(o),
      clip_(o.clip_),
      volume_(o.volume_),
      loop_(o.loop_),
      play_on_awake_(o.play_on_awake_),
      output_(o.output_) {}

AudioSource::~AudioSource() {
  if (SourceId s = live()) audio().destroy_source(s);
}

// A handle from an earlier epoch reads as null, because the current backend did not issue it.
SourceId AudioSource::live() const {
  return source_ && backend_epoch_ == audio_detail::backend_epoch() ? source_ : SourceId{};
}

SourceId AudioSource::ensure() {
  if (SourceId s = live()) return s;
  AudioBackend& a = audio();
  source_ = a.create_source();
  backend_epoch_ = audio_detail::backend_epoch();
  a.set_clip(source_, clip_);
  a.set_volume(source_, volume_);
  a.set_loop(source_, loop_);
  a.set_output(source_, output_);
  return source_;
}

SourceId AudioSource::source_id() { return ensure(); }

void AudioSource::set_clip(ClipId c) {
  clip_ = c;
  if (SourceId s = live()) audio().set_clip(s, c);
}

void AudioSource::set_volume(float v) {
  volume_ = audio_detail::clamp_gain(v);
  if (SourceId s = live()) audio().set_volume(s, volume_);
}

void AudioSource::set_loop(bool on) {
  loop_ = on;
  if (SourceId s = live()) audio().set_loop(s, on);
}

void AudioSource::set_output(MixerGroupId g) {
  output_ = g;
  if (SourceId s = live()) audio().set_output(s, g);
}

void AudioSource::play() { audio().play(ensure()); }

void AudioSource::play_one_shot(ClipId c, float volume_scale, float pitch) {
  audio().play_one_shot(ensure(), c, volume_scale, pitch);
}

void AudioSource::stop() {
  if (SourceId s = live()) audio().stop(s);
}

bool AudioSource::is_playing() const {
  SourceId s = live();
  return s && audio().is_playing(s);
}

void AudioSource::on_enable() {
  if (play_on_awake_ && clip_) play();
}

void AudioSource::on_disable() { stop(); }

}  // namespace unveil
