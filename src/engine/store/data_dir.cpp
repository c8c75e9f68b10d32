#include "engine/store/data_dir.h"

#include <cstdlib>

namespace unveil {
namespace {
// An unset or empty variable counts as absent, as the XDG rules ask; so does a relative path.
const char* absolute_env(const char* name) {
  const char* v = std::getenv(name);
  return v && v[0] == '/' ? v : nullptr;
}
}  // namespace

std::string user_data_dir(const std::string& override_dir) {
  if (!override_dir.empty()) return override_dir;
  if (const char* xdg = absolute_env("XDG_DATA_HOME")) return std::string(xdg) + "/unveil";
  if (const char* home = absolute_env("HOME")) return std::string(home) + "/.local/share/unveil";
  return "unveil-data";
}

std::string prefs_path(const std::string& data_dir) { return data_dir + "/prefs.db"; }

}  // namespace unveil
