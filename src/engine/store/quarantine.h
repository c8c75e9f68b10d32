#pragma once
// Moving a damaged database out of the way without losing it.
#include <string>

namespace unveil {

/// Renames `path` and its "-wal"/"-shm" companions to `<path>.corrupt-<UTC time>` (plus a counter
/// if that name is taken). Returns false with `error` set when the main file could not be renamed;
/// on success `moved_to` is the new name of the main file. Nothing is ever deleted.
bool quarantine_database(const std::string& path, std::string& moved_to, std::string& error);

}  // namespace unveil
