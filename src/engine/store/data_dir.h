#pragma once
// Where the player's data lives on this machine.
#include <string>

namespace unveil {

/// `override_dir` when non-empty (the --data-dir option), else $XDG_DATA_HOME/unveil, else
/// $HOME/.local/share/unveil, else "unveil-data" under the working folder. The folder may not exist yet.
std::string user_data_dir(const std::string& override_dir);

/// The preferences database inside `data_dir`.
std::string prefs_path(const std::string& data_dir);

}  // namespace unveil
