// The collection screen's costs in the game scene with all 12 statues won (every variant):
// - BM_CollectionOpen: opening the screen and its build to the last step (the open call with the
//   won statues and rows, then the two frames that place the rows); median_us per opening,
//   goal at most 5000 us. The frames are whole frames of the game, so the goal holds with margin.
// - BM_CollectionFrame: a drawn frame while the screen is open (the world's frame, the render
//   list, the UI painted, the headless renderer's plan), against the same on the main screen;
//   open_us and main_us are per-frame medians. open_draw_us (the drawing half alone) and
//   open_draw_calls compare with BM_FrameBuildAndSubmit's goals: at most 500 us, 30 calls.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "content/content.h"
#include "engine/core/input_state.h"
#include "engine/core/install.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_world.h"
#include "engine/store/memory_prefs.h"
#include "engine/ui/ui_painter.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "ui/ui_manager.h"

namespace {
using namespace unveil;
using Clock = std::chrono::steady_clock;

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}
double us_since(Clock::time_point t0) { return std::chrono::duration<double, std::micro>(Clock::now() - t0).count(); }

struct Session {
  MemoryPrefs store;
  BulletPhysics physics;
  std::unique_ptr<Renderer> renderer = make_headless_renderer();
  std::unique_ptr<UiPainter> ui;
  RenderList list;

  Session() {
    set_log_quiet(true);
    World::get().reset();
    resources::clear_templates();
    input::reset();
    install_prefs(&store);
    install_renderer(renderer.get());
    physics.install();
    random::seed(2);
    for (int n = 1; n <= 12; ++n) store.set_string("statue" + std::to_string(n), "3,0,1,2,3,4,5");
    register_content();
    scenes::load_scene_now("game");
    ui = std::make_unique<UiPainter>(*renderer);
    frame();
  }
  ~Session() {
    World::get().reset();
    install_renderer(nullptr);
    install_prefs(nullptr);
  }
  /// One frame; returns the microseconds of its drawing half (list, UI, plan).
  double frame() {
    World::get().frame(1.0f / 60);
    auto t0 = Clock::now();
    fill_render_list(list);
    ui->paint(list, 720, 1280);
    renderer->begin_frame(720, 1280);
    renderer->submit(list);
    renderer->end_frame();
    return us_since(t0);
  }
};

void BM_CollectionOpen(benchmark::State& state) {
  Session s;
  std::vector<double> us;
  for (auto _ : state) {
    auto t0 = Clock::now();
    ui_manager::open("collection");
    World::get().frame(1.0f / 60);
    World::get().frame(1.0f / 60);
    us.push_back(us_since(t0));
    state.PauseTiming();
    ui_manager::close("collection");
    World::get().frame(1.0f / 60);  // the sweep of what it built
    state.ResumeTiming();
  }
  state.counters["median_us"] = median(us);
}
BENCHMARK(BM_CollectionOpen)->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_CollectionFrame(benchmark::State& state) {
  Session s;
  std::vector<double> open_us, main_us, draw_us, calls;
  for (auto _ : state) {
    for (int i = 0; i < 120; ++i) {
      auto t0 = Clock::now();
      s.frame();
      main_us.push_back(us_since(t0));
    }
    ui_manager::open("collection");
    for (int i = 0; i < 3; ++i) s.frame();
    for (int i = 0; i < 120; ++i) {
      auto t0 = Clock::now();
      draw_us.push_back(s.frame());
      open_us.push_back(us_since(t0));
      calls.push_back(s.renderer->stats().draw_calls);
    }
    ui_manager::close("collection");
    s.frame();
  }
  state.counters["open_us"] = median(open_us);
  state.counters["main_us"] = median(main_us);
  state.counters["open_draw_us"] = median(draw_us);
  state.counters["open_draw_calls"] = median(calls);
}
BENCHMARK(BM_CollectionFrame)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
