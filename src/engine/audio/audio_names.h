#pragma once
// Clip and mixer-group names, interned once per process: a ClipId or MixerGroupId is an index into
// these tables, so it means the same thing to every backend and survives install_audio.
#include <string>
#include <string_view>

#include "platform/audio.h"

namespace unveil::audio_detail {

ClipId intern_clip(std::string_view name);
/// Null for a handle no table entry matches.
const std::string* clip_name(ClipId c);

MixerGroupId intern_group(std::string_view name);
const std::string* group_name(MixerGroupId g);

/// Counts install_audio calls, so a component can tell that its source belongs to an old backend.
uint64_t backend_epoch();
void bump_backend_epoch();

/// The file a clip name is read from: <asset root>/sound/<name>.wav, else .ogg. Empty, logged with
/// the path tried, when neither exists or the name could leave the sound folder.
std::string clip_path(std::string_view name);

/// Clamps a gain to 0..1 (NaN reads as 0).
float clamp_gain(float v);

}  // namespace unveil::audio_detail
