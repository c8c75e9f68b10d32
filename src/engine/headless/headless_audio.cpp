/*
 * Implements the audio interface as bookkeeping, and holds the pointer that decides which backend
 * audio() returns. Sources live in a slot table and are reached by index and generation, so an id
 * kept after its source was destroyed finds nothing: setters then do nothing and getters return a
 * default. Clip and group ids come from shared name tables, and per-clip and per-group settings
 * sit in vectors that grow on demand. play(), play_one_shot() and stop() update the source and
 * then append a record of the state at that moment.
 */
#include "engine/headless/headless_audio.h"

#include <algorithm>

#include "engine/audio/audio_names.h"
#include "engine/core/install.h"
#include "platform/log.h"

namespace unveil {
namespace {
AudioBackend* g_installed = nullptr;

// Never destroyed: components freed during static destruction (the world's) still reach it.
AudioBackend& default_audio() {
  static HeadlessAudio* a = new HeadlessAudio;
  return *a;
}
}  // namespace

AudioBackend& audio() { return g_installed ? *g_installed : default_audio(); }

// Null goes back to the default backend. The epoch moves only when the pointer really changes, so
// installing the same backend twice has no effect.
void install_audio(AudioBackend* b) {
  if (b == g_installed) return;
  g_installed = b;
  audio_detail::bump_backend_epoch();
}

ClipId HeadlessAudio::clip(std::string_view name) {
  ClipId c = audio_detail::intern_clip(name);
  clip_silent(c);  // looks the file up now, as a real backend would, so a missing one is logged here
  return c;
}

std::string HeadlessAudio::clip_name(ClipId c) const {
  const std::string* n = audio_detail::clip_name(c);
  return n ? *n : std::string();
}

// Looks up the clip's file once and caches the answer, so a file that appears later is not noticed
// by this backend. An id without a name counts as silent.
bool HeadlessAudio::clip_silent(ClipId c) {
  const std::string* name = audio_detail::clip_name(c);
  if (!name) return true;
  if (clip_state_.size() <= c.index) clip_state_.resize(c.index + 1, 0);
  if (clip_state_[c.index] == 0) clip_state_[c.index] = audio_detail::clip_path(*name).empty() ? 2 : 1;
  return clip_state_[c.index] == 2;
}

MixerGroupId HeadlessAudio::group(std::string_view name) { return audio_detail::intern_group(name); }

std::string HeadlessAudio::group_name(MixerGroupId g) const {
  const std::string* n = audio_detail::group_name(g);
  return n ? *n : std::string();
}

void HeadlessAudio::set_group_volume(MixerGroupId g, float volume) {
  // Ids without a name are turned away before the resize, so a stray index cannot grow the vector.
  if (!audio_detail::group_name(g)) return;
  if (group_volumes_.size() <= g.index) group_volumes_.resize(g.index + 1, 1.0f);
  group_volumes_[g.index] = audio_detail::clamp_gain(volume);
}

float HeadlessAudio::group_volume(MixerGroupId g) const {
  if (!audio_detail::group_name(g)) return 1.0f;
  return g.index < group_volumes_.size() ? group_volumes_[g.index] : 1.0f;
}

SourceId HeadlessAudio::create_source() {
  auto k = sources_.insert(Source{});
  ++source_count_;
  return {k.index, k.generation};
}

void HeadlessAudio::destroy_source(SourceId s) {
  // Counts down only when something was erased; destroying a source twice would otherwise wrap the
  // unsigned count.
  if (sources_.erase(s.index, s.generation)) --source_count_;
}

// The lookup for operations that change a source. It warns about a stale id but passes over a null
// one quietly; the overload without `op` never logs.
HeadlessAudio::Source* HeadlessAudio::find(SourceId s, const char* op) {
  Source* src = sources_.get(s.index, s.generation);
  if (!src && s) log_warning_once(std::string("audio: ") + op + " on a destroyed source is ignored");
  return src;
}

void HeadlessAudio::set_clip(SourceId s, ClipId c) {
  if (Source* src = find(s, "set_clip")) src->clip = c;
}
ClipId HeadlessAudio::source_clip(SourceId s) const {
  const Source* src = find(s);
  return src ? src->clip : ClipId{};
}
void HeadlessAudio::set_volume(SourceId s, float volume) {
  if (Source* src = find(s, "set_volume")) src->volume = audio_detail::clamp_gain(volume);
}
float HeadlessAudio::volume(SourceId s) const {
  const Source* src = find(s);
  return src ? src->volume : 0.0f;
}
void HeadlessAudio::set_loop(SourceId s, bool loop) {
  if (Source* src = find(s, "set_loop")) src->loop = loop;
}
bool HeadlessAudio::loop(SourceId s) const {
  const Source* src = find(s);
  return src && src->loop;
}
void HeadlessAudio::set_output(SourceId s, MixerGroupId g) {
  if (Source* src = find(s, "set_output")) src->output = g;
}
MixerGroupId HeadlessAudio::output(SourceId s) const {
  const Source* src = find(s);
  return src ? src->output : MixerGroupId{};
}

// A source without an output group plays at its own volume. With volume 0.5 in a group at 0.5 the
// gain is 0.25.
float HeadlessAudio::gain_of(const Source& src) const { return src.volume * (src.output ? group_volume(src.output) : 1.0f); }

void HeadlessAudio::record(AudioRecord::Kind kind, SourceId s, ClipId c, float gain, bool loop) {
  AudioRecord r;
  // Numbers keep rising when old records are dropped or cleared, so an order is never reused
  // within one backend.
  r.order = next_order_++;
  r.kind = kind;
  r.clip = clip_name(c);
  r.source = s;
  r.gain = gain;
  r.loop = loop;
  // A snapshot: lifting the pause later does not change records already made.
  r.held = paused_;
  r.silent = kind != AudioRecord::Kind::stop && clip_silent(c);
  // Dropping before adding keeps the queue at kMaxRecords or fewer.
  if (records_.size() >= kMaxRecords) records_.pop_front();
  records_.push_back(std::move(r));
}

// Marks the source as playing even if it has no clip. Playing it again adds another record.
void HeadlessAudio::play(SourceId s) {
  Source* src = find(s, "play");
  if (!src) return;
  src->playing = true;
  record(AudioRecord::Kind::play, s, src->clip, gain_of(*src), src->loop);
}

void HeadlessAudio::play_one_shot(SourceId s, ClipId c, float volume_scale, float pitch) {
  Source* src = find(s, "play_one_shot");
  if (!src) return;
  // Without a clock a voice sounds until it is stopped, so the limit keeps the newest n.
  if (int n = voice_limit(c); n > 0) {
    if (clip_voices_.size() <= c.index) clip_voices_.resize(c.index + 1);
    auto& q = clip_voices_[c.index];
    // Entries whose source was destroyed or has no one-shots left no longer sound, so they must
    // not use up the limit.
    std::erase_if(q, [&](SourceId v) {
      const Source* o = find(v);
      return !o || o->one_shots == 0;
    });
    // Makes room for the new voice by leaving at most n - 1. With a limit of 2 and voices [a, b],
    // a is removed and its source's count drops by one, then the new voice joins as [b, new]. No
    // stop record is written for a.
    while (static_cast<int>(q.size()) >= n) {
      if (Source* o = sources_.get(q.front().index, q.front().generation)) --o->one_shots;
      q.pop_front();
    }
    q.push_back(s);
  }
  ++src->one_shots;
  record(AudioRecord::Kind::one_shot, s, c, gain_of(*src) * audio_detail::clamp_gain(volume_scale), false);
  // record() takes no pitch, so it is set on the entry just added; nothing may be recorded in
  // between.
  records_.back().pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
}

void HeadlessAudio::set_voice_limit(ClipId c, int n) {
  if (!audio_detail::clip_name(c)) return;
  if (voice_limits_.size() <= c.index) voice_limits_.resize(c.index + 1, 0);
  // Zero means no limit, and negative values are stored as zero.
  voice_limits_[c.index] = n > 0 ? n : 0;
}

int HeadlessAudio::voice_limit(ClipId c) const { return c.index < voice_limits_.size() ? voice_limits_[c.index] : 0; }

// The ceiling is only kept for group_limit() to report; gain_of() does not apply it.
void HeadlessAudio::set_group_limit(MixerGroupId g, float ceiling) {
  if (!audio_detail::group_name(g)) return;
  if (group_limits_.size() <= g.index) group_limits_.resize(g.index + 1, 0.0f);
  group_limits_[g.index] = audio_detail::clamp_gain(ceiling);
}

float HeadlessAudio::group_limit(MixerGroupId g) const {
  return g.index < group_limits_.size() ? group_limits_[g.index] : 0.0f;
}

void HeadlessAudio::stop(SourceId s) {
  Source* src = find(s, "stop");
  if (!src) return;
  src->playing = false;
  // Ends the one-shots along with the main clip; the zero count also lets play_one_shot() discard
  // this source's old voice entries.
  src->one_shots = 0;
  record(AudioRecord::Kind::stop, s, ClipId{}, 0.0f, false);
}

bool HeadlessAudio::is_playing(SourceId s) const {
  const Source* src = find(s);
  return src && src->playing;
}

int HeadlessAudio::one_shot_voices(SourceId s) const {
  const Source* src = find(s);
  return src ? src->one_shots : 0;
}

}  // namespace unveil
