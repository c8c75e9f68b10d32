/*
 * Gives clip and group names small handles by storing each distinct name in a table that lasts for
 * the process, and turns a handle back into its name after a bounds check. A clip name is also
 * resolved here to a sound file, but only after a check that rejects empty names, absolute ones
 * and those holding "..", a backslash or a control character.
 */
#include "engine/audio/audio_names.h"

#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/log.h"
#include "platform/resources.h"

namespace unveil::audio_detail {
namespace {
// Index 0 is the null handle. Names never leave, so every generation is 1.
std::vector<std::string>& clips() {
  static std::vector<std::string> t(1);
  return t;
}
std::vector<std::string>& groups() {
  static std::vector<std::string> t(1);
  return t;
}
uint64_t g_epoch = 1;

// Entries are only appended, so an index keeps its meaning: "a" gets 1, "b" gets 2, and "a" again
// gets 1.
uint32_t intern(std::vector<std::string>& table, std::string_view name) {
  for (size_t i = 1; i < table.size(); ++i)
    if (table[i] == name) return static_cast<uint32_t>(i);
  table.emplace_back(name);
  return static_cast<uint32_t>(table.size() - 1);
}

// The result points into the table; a later intern may reallocate it, so use the pointer before
// adding names.
const std::string* lookup(const std::vector<std::string>& table, uint32_t index, uint32_t generation) {
  if (index == 0 || index >= table.size() || generation != 1) return nullptr;
  return &table[index];
}

bool safe_name(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find("..") != std::string_view::npos) return false;
  for (char ch : name)
    if (static_cast<unsigned char>(ch) < 0x20 || ch == '\\') return false;
  return true;
}
}  // namespace

ClipId intern_clip(std::string_view name) { return {intern(clips(), name), 1}; }
const std::string* clip_name(ClipId c) { return lookup(clips(), c.index, c.generation); }

MixerGroupId intern_group(std::string_view name) { return {intern(groups(), name), 1}; }
const std::string* group_name(MixerGroupId g) { return lookup(groups(), g.index, g.generation); }

uint64_t backend_epoch() { return g_epoch; }
void bump_backend_epoch() { ++g_epoch; }

std::string clip_path(std::string_view name) {
  if (!safe_name(name)) {
    log_warning_once("audio: clip name \"" + std::string(name) + "\" is not a file name; the clip is silent");
    return {};
  }
  std::filesystem::path base = std::filesystem::path(resources::asset_root()) / "sound";
  std::error_code ec;
  // The error_code overload makes a file system error count as not found instead of throwing.
  for (const char* ext : {".wav", ".ogg"}) {
    std::filesystem::path p = base / (std::string(name) + ext);
    if (std::filesystem::is_regular_file(p, ec)) return p.string();
  }
  log_warning_once("audio: missing clip file " + (base / (std::string(name) + ".wav")).string() +
                   " (nor .ogg); the clip \"" + std::string(name) + "\" is silent");
  return {};
}

// NaN fails the first comparison, which is why it ends up as 0.
float clamp_gain(float v) { return v > 0.0f ? (v < 1.0f ? v : 1.0f) : 0.0f; }

}  // namespace unveil::audio_detail
