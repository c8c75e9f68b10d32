// One preference write (a committed upsert) and one read on a store in a temporary folder.
#include <stdlib.h>

#include <algorithm>
#include <chrono>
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

// Play writes the score about 17 times a second; every few seconds one write also moves the WAL
// into the file. worst_us is that write against a frame's 16,700 us; wal_kb the WAL's largest size.
void BM_PrefsWriteWorst(benchmark::State& state) {
  TempStore t;
  int v = 0;
  double worst = 0;
  uintmax_t wal = 0;
  std::error_code ec;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    t.store->set_int("bestScore", ++v);
    worst = std::max(worst, std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    wal = std::max(wal, fs::file_size(t.dir + "/prefs.db-wal", ec));
  }
  state.counters["worst_us"] = worst;
  state.counters["wal_kb"] = static_cast<double>(wal) / 1024.0;
}
BENCHMARK(BM_PrefsWriteWorst)->Iterations(5000)->Unit(benchmark::kMicrosecond);
