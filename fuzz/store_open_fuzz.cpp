// The store's open path on any file bytes: it never crashes, and whatever it cannot use is moved
// aside holding exactly the bytes it was given, or left where it was; nothing is deleted.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/store/sqlite_prefs.h"
#include "platform/log.h"

namespace {
namespace fs = std::filesystem;

// A scratch folder in memory where there is one: every run writes, renames and syncs files.
const fs::path& folder() {
  static const fs::path dir = [] {
    const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
    std::string tmpl = (base / "unveil-store-fuzz-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) std::abort();
    return fs::path(tmpl);
  }();
  return dir;
}

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void clear_folder() {
  for (const auto& e : fs::directory_iterator(folder())) fs::remove_all(e.path());
}
}  // namespace

// Seeds the first corpus folder with a healthy store made by the store itself, so the fuzzer
// starts from the real format and not only from noise.
extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  unveil::set_log_quiet(true);
  for (int i = 1; i < *argc; ++i) {
    const std::string arg = (*argv)[i];
    if (arg.empty() || arg[0] == '-' || !fs::is_directory(arg)) continue;
    const std::string path = (folder() / "prefs.db").string();
    {
      auto p = unveil::SqlitePrefs::open(path);
      p->set_int("bestStage", 12);
      p->set_int("bestScore", 2147483647);
      p->set_string("statue1", "2,0,2,5");
      p->set_string("lang", "");
    }
    std::ofstream(fs::path(arg) / "healthy_store", std::ios::binary) << read_all(path);
    clear_folder();
    break;
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  const fs::path path = folder() / "prefs.db";
  std::ofstream(path, std::ios::binary) << bytes;
  {
    auto p = unveil::SqlitePrefs::open(path.string());
    (void)p->get_int("bestStage", 1);
    (void)p->get_string("statue1");
    (void)p->has_key("lang");
    p->set_int("bestStage", 5);
    p->set_string("statue1", "1,1");
  }
  bool moved = false;
  for (const auto& e : fs::directory_iterator(folder())) {
    const std::string name = e.path().filename().string();
    if (name.rfind("prefs.db.corrupt-", 0) != 0 || name.find("-wal") != std::string::npos ||
        name.find("-shm") != std::string::npos)
      continue;
    if (moved || read_all(e.path()) != bytes) std::abort();  // one copy, byte for byte
    moved = true;
  }
  if (!moved && !fs::exists(path)) std::abort();
  clear_folder();
  return 0;
}
