#include "engine/store/quarantine.h"

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <system_error>

namespace unveil {
namespace {
namespace fs = std::filesystem;

std::string utc_stamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &tm);
  return buf;
}

bool exists(const std::string& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// A name under which none of the three files exists yet, so nothing earlier is overwritten.
std::string free_name(const std::string& path) {
  const std::string base = path + ".corrupt-" + utc_stamp();
  for (int n = 1;; ++n) {
    std::string name = n == 1 ? base : base + "-" + std::to_string(n);
    if (!exists(name) && !exists(name + "-wal") && !exists(name + "-shm")) return name;
  }
}
}  // namespace

bool quarantine_database(const std::string& path, std::string& moved_to, std::string& error) {
  moved_to = free_name(path);
  std::error_code ec;
  fs::rename(path, moved_to, ec);
  if (ec) {
    error = ec.message();
    return false;
  }
  // The companions belong to the damaged file; left behind they would be replayed into the new one.
  for (const char* suffix : {"-wal", "-shm"}) {
    if (!exists(path + suffix)) continue;
    fs::rename(path + suffix, moved_to + suffix, ec);
    if (ec) {
      error = "cannot move " + path + suffix + ": " + ec.message();
      return false;
    }
  }
  return true;
}

}  // namespace unveil
