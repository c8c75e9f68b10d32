/*
 * Keeps preferences in a map in memory, each key holding an int or a string; nothing here writes
 * them to disk.
 */
#include "engine/store/memory_prefs.h"

namespace unveil {

int MemoryPrefs::get_int(std::string_view key, int fallback) {
  auto it = values_.find(key);
  if (it == values_.end()) return fallback;
  const int* v = std::get_if<int>(&it->second);
  // A key that holds a string reads as missing here, so the caller gets its fallback and not a
  // conversion.
  return v ? *v : fallback;
}

void MemoryPrefs::set_int(std::string_view key, int value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), value);
  } else {
    // Assigning replaces a string too, so a key takes the type of its last write.
    it->second = value;
  }
}

std::string MemoryPrefs::get_string(std::string_view key, std::string_view fallback) {
  auto it = values_.find(key);
  if (it == values_.end()) return std::string(fallback);
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : std::string(fallback);
}

void MemoryPrefs::set_string(std::string_view key, std::string_view value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    values_.emplace(std::string(key), std::string(value));
  } else {
    it->second = std::string(value);
  }
}

bool MemoryPrefs::has_key(std::string_view key) { return values_.find(key) != values_.end(); }

void MemoryPrefs::delete_all() { values_.clear(); }

}  // namespace unveil
