/*
 * Hands out paths inside one private folder per process. The first temp_path call makes the folder
 * through a function-local static, whose destructor deletes it with its contents at normal exit.
 * Callers get a path only; the file itself is not created.
 */
#include "support/temp_path.h"

#include <sys/stat.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace unveil::testing {
namespace {

struct RunFolder {
  std::filesystem::path path;
  RunFolder() {
    std::random_device device;
    std::mt19937_64 mix(device() ^ (static_cast<uint64_t>(device()) << 32) ^
                        static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
    const std::filesystem::path base = std::filesystem::temp_directory_path();
    for (int tries = 0; tries < 100; ++tries) {
      char name[40];
      std::snprintf(name, sizeof name, "unveil-test-%016llx", static_cast<unsigned long long>(mix()));
      path = base / name;
      // mkdir both tests and claims the name in one step, so two processes can't end up sharing a
      // folder. Only a name already taken is worth another try.
      if (::mkdir(path.c_str(), 0700) == 0) return;
      if (errno != EEXIST) break;
    }
    std::perror(("test: cannot make a temporary folder in " + base.string()).c_str());
    std::abort();
  }
  ~RunFolder() {
    // With an error code, a failed removal doesn't throw out of the destructor.
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
};

}  // namespace

std::string temp_path(const std::string& name) {
  static RunFolder folder;
  return (folder.path / name).string();
}

}  // namespace unveil::testing
