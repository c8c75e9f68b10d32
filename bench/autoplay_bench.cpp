// The scripted player's costs:
// - BM_AutoplayFrame: one frame of the game scene (fixed steps with Bullet, contacts, every
//   component's update, tweens) while the autoplay plays; no rendering. The median_us counter is
//   the median of the individual frames (goal: at most 100 us). /memory_store plays on the
//   in-memory store, /file_store on the real SQLite store in a temporary folder, every record
//   committed as in play (goal: its mean frame within 10 % of the memory store's).
// - BM_HeadlessStartToFirstFrame: content registered, the game scene loaded with Bullet and the
//   in-memory store, and its first frame run (goal: at most 25 ms).
// - BM_HeadlessProgramOneFrame: the same seen from outside, a child run of the program for one
//   frame, process start to exit (SQLite store and teardown included).
// - BM_HeadlessRunPeakRss: the peak resident set of a child run of the program,
//   `unveil --headless --autoplay --seed 1 --frames 36000` (goal: at most 30 MB).
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "content/content.h"
#include "engine/core/input_state.h"
#include "engine/core/install.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_world.h"
#include "engine/store/memory_prefs.h"
#include "engine/store/sqlite_prefs.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/resources.h"

extern char** environ;

namespace {
using namespace unveil;
using Clock = std::chrono::steady_clock;
constexpr float kFrame = 1.0f / 60.0f;

// A store in a fresh temporary folder, removed with everything in it.
struct FileStore {
  FileStore() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "unveil-frame-bench-XXXXXX").string();
    if (mkdtemp(tmpl.data())) dir = tmpl;
    store = SqlitePrefs::open(dir + "/prefs.db");
  }
  ~FileStore() {
    store.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::string dir;
  std::unique_ptr<SqlitePrefs> store;
};

// Forwards to a store and counts the time its calls take, so a frame's store cost shows apart.
struct TimedPrefs final : Prefs {
  Prefs* inner = nullptr;
  double write_us = 0, read_us = 0;
  long writes = 0;
  template <class F>
  auto timed(double& total, F f) {
    auto t0 = Clock::now();
    auto r = f();
    total += std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
    return r;
  }
  int get_int(std::string_view k, int fb) override { return timed(read_us, [&] { return inner->get_int(k, fb); }); }
  std::string get_string(std::string_view k, std::string_view fb) override {
    return timed(read_us, [&] { return inner->get_string(k, fb); });
  }
  bool has_key(std::string_view k) override { return timed(read_us, [&] { return inner->has_key(k); }); }
  void set_int(std::string_view k, int v) override {
    ++writes;
    timed(write_us, [&] { inner->set_int(k, v); return 0; });
  }
  void set_string(std::string_view k, std::string_view v) override {
    ++writes;
    timed(write_us, [&] { inner->set_string(k, v); return 0; });
  }
  void delete_all() override { inner->delete_all(); }
};

struct Game {
  MemoryPrefs memory;
  TimedPrefs timed;
  std::unique_ptr<FileStore> file;
  std::unique_ptr<BulletPhysics> physics;
  Autoplayer player;

  void start(uint64_t seed, bool on_file = false) {
    set_log_quiet(true);
    World::get().reset();
    resources::clear_templates();
    input::reset();
    if (on_file) file = std::make_unique<FileStore>();
    timed.inner = file ? static_cast<Prefs*>(file->store.get()) : &memory;
    install_prefs(&timed);
    physics = std::make_unique<BulletPhysics>();
    physics->install();
    random::seed(seed);
    register_content();
    scenes::load_scene_now("game");
    World::get().hooks().before_frame.add([this] { player.step(); });
  }
  ~Game() {
    World::get().reset();
    install_prefs(nullptr);
  }
};

// Cold: the first start of the process builds the meshes and caches that later loads reuse, so
// it runs once, before anything else of this file; warm: the scene's later loads.
void BM_HeadlessStartToFirstFrame(benchmark::State& state) {
  for (auto _ : state) {
    Game g;
    g.start(1);
    World::get().frame(kFrame);
    benchmark::DoNotOptimize(World::get().frame_count());
  }
}
BENCHMARK(BM_HeadlessStartToFirstFrame)->Name("BM_HeadlessStartToFirstFrame/cold")->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_HeadlessStartToFirstFrame)->Name("BM_HeadlessStartToFirstFrame/warm")->Unit(benchmark::kMillisecond);

void BM_AutoplayFrame(benchmark::State& state, bool on_file) {
  Game g;
  g.start(1, on_file);
  if (on_file && !g.file->store->persistent()) {
    state.SkipWithError("the store fell back to memory");
    return;
  }
  for (int i = 0; i < 600; ++i) World::get().frame(kFrame);  // past the first run's start
  std::vector<double> us;
  us.reserve(1 << 16);
  g.timed.write_us = g.timed.read_us = 0;
  g.timed.writes = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    World::get().frame(kFrame);
    us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
  }
  std::sort(us.begin(), us.end());
  double sum = 0;
  for (double u : us) sum += u;
  state.counters["mean_us"] = sum / static_cast<double>(us.size());
  state.counters["median_us"] = us[us.size() / 2];
  state.counters["store_write_us"] = g.timed.write_us / static_cast<double>(us.size());
  state.counters["store_read_us"] = g.timed.read_us / static_cast<double>(us.size());
  state.counters["writes"] = static_cast<double>(g.timed.writes);
  state.counters["p95_us"] = us[us.size() * 95 / 100];
  state.counters["stages_cleared"] = g.player.stats().stages_cleared;
}
BENCHMARK_CAPTURE(BM_AutoplayFrame, memory_store, false)->Iterations(36000)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_AutoplayFrame, file_store, true)->Iterations(36000)->Unit(benchmark::kMicrosecond);


// The program next to this benchmark binary (UNVEIL_BIN overrides).
std::string program_path() {
  if (const char* p = std::getenv("UNVEIL_BIN")) return p;
  std::error_code ec;
  auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (self.parent_path() / "unveil").string();
}

// Runs the program once with `frames` frames on a fresh data folder, its output discarded (no
// shell); returns its peak resident set in kilobytes, or -1 when it could not run.
long run_program(benchmark::State& state, const char* frames, bool fresh_store) {
  const std::string bin = program_path();
  const std::string dir = (std::filesystem::temp_directory_path() / "unveil_bench_run").string();
  if (fresh_store) std::filesystem::remove_all(dir);
  std::vector<std::string> args = {bin, "--headless", "--autoplay", "--seed", "1", "--frames", frames,
                                   "--data-dir", dir};
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t quiet;
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  int spawned = posix_spawn(&pid, bin.c_str(), &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) {
    state.SkipWithError(("cannot start " + bin).c_str());
    return -1;
  }
  int status = 0;
  rusage ru{};
  pid_t done = wait4(pid, &status, 0, &ru);
  if (done != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    state.SkipWithError("the headless run failed");
    return -1;
  }
  return ru.ru_maxrss;
}

// The whole program, process start to exit, for one frame: start-up as a player's shell sees it,
// with the store already made by an earlier start (making it waits for the disk).
void BM_HeadlessProgramOneFrame(benchmark::State& state) {
  if (run_program(state, "1", true) < 0) return;
  for (auto _ : state)
    if (run_program(state, "1", false) < 0) return;
}
BENCHMARK(BM_HeadlessProgramOneFrame)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(10);

void BM_HeadlessRunPeakRss(benchmark::State& state) {
  long peak_kb = 0;
  for (auto _ : state) {
    long kb = run_program(state, "36000", true);
    if (kb < 0) return;
    peak_kb = std::max(peak_kb, kb);
  }
  state.counters["peak_rss_mb"] = static_cast<double>(peak_kb) / 1024.0;
}
BENCHMARK(BM_HeadlessRunPeakRss)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
