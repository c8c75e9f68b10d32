// One preference write (a committed upsert) and one read on a store in a temporary folder.
#include <stdlib.h>

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "engine/store/sqlite_prefs.h"
#include "platform/log.h"

namespace {
namespace fs = std::filesystem;

struct TempStore {
  TempStore() {
    std::string tmpl = (fs::temp_directory_path() / "unveil-prefs-bench-XXXXXX").string();
    dir = mkdtemp(tmpl.data()) ? tmpl : std::string();
    store = unveil::SqlitePrefs::open(dir + "/prefs.db");
  }
  ~TempStore() {
    store.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  std::string dir;
  std::unique_ptr<unveil::SqlitePrefs> store;
};

void BM_PrefsSetInt(benchmark::State& state) {
  TempStore t;
  int v = 0;
  for (auto _ : state) t.store->set_int("bestScore", ++v);
  if (!t.store->persistent()) state.SkipWithError("the store fell back to memory");
}
// The goal is a median of at most 50 us per write (see the _median row).
BENCHMARK(BM_PrefsSetInt)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

void BM_PrefsGetInt(benchmark::State& state) {
  TempStore t;
  t.store->set_int("bestScore", 7);
  for (auto _ : state) benchmark::DoNotOptimize(t.store->get_int("bestScore"));
}
BENCHMARK(BM_PrefsGetInt)->Unit(benchmark::kMicrosecond);

}  // namespace
