#include "app/runtime.h"

#include <chrono>
#include <cstdio>
#include <memory>

#include "app/report.h"
#include "content/content.h"
#include "engine/core/world.h"
#include "engine/headless/headless_device.h"
#include "engine/store/data_dir.h"
#include "engine/store/sqlite_prefs.h"
#include "platform/device.h"
#include "platform/prefs.h"
#include "platform/log.h"
#include "platform/random.h"
#include "platform/resources.h"

namespace unveil {
namespace {
constexpr float kFrameSeconds = 1.0f / 60.0f;
}

int run_program(const Options& options) {
  auto wall_start = std::chrono::steady_clock::now();
  if (options.seed) random::seed(*options.seed);
  else random::seed_from_entropy();
  if (options.report) set_log_quiet(false);

  // The player's records: opened before any scene so every component reads the real store.
  std::unique_ptr<SqlitePrefs> store = SqlitePrefs::open(prefs_path(user_data_dir(options.data_dir)));
  install_prefs(store.get());
  HeadlessDevice headless_device;
  install_device(&headless_device);

  World& world = World::get();
  register_content(ContentOptions{options.dev});
  scenes::load_scene_now("game");

  int64_t frames = options.frames.value_or(options.headless ? 600 : -1);
  int64_t done = 0;
  for (; frames < 0 || done < frames; ++done) world.frame(kFrameSeconds);

  if (options.report) {
    Report r;
    r.add("frames", static_cast<long long>(done));
    r.add("simulated_seconds", static_cast<double>(world.now()));
    r.add("wall_seconds",
          std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_start).count());
    run_report_contributors(r);
    std::printf("%s\n", r.json().c_str());
  }
  world.reset();
  install_device(nullptr);
  install_prefs(nullptr);
  return 0;
}

}  // namespace unveil
