// What a drawn frame costs our code, over 600 frames of the scripted player in the game scene:
// - BM_FrameBuildAndSubmit: filling the render list from the scene, painting the UI into it and
//   batching it into draw calls (the headless renderer plans exactly what the GL one draws); the
//   simulation and the driver's rasterisation are not counted. median_us is the per-frame median
//   (goal: at most 500 us); draw_calls the per-frame median of draw calls (goal: at most 30);
//   ui_draw_calls the most draw calls the UI alone needed in a frame (goal: at most 6).
// - BM_FrameGlSubmit: the same frames handed to the GLES 3 renderer on SDL's offscreen driver,
//   for reference; on a software rasteriser most of it is the driver's own work.
#include <benchmark/benchmark.h>

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <vector>

#include "app/autoplay.h"
#include "content/content.h"
#include "engine/core/input_state.h"
#include "engine/core/install.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_world.h"
#include "engine/render/gl_context.h"
#include "engine/render/gl_renderer.h"
#include "engine/store/memory_prefs.h"
#include "engine/ui/ui_painter.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/resources.h"

namespace {
using namespace unveil;
using Clock = std::chrono::steady_clock;
constexpr int kFrames = 600;

double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

/// The game scene with the scripted player, drawing through `renderer`.
struct Session {
  MemoryPrefs store;
  BulletPhysics physics;
  Autoplayer player;
  RenderList list;
  std::unique_ptr<UiPainter> ui;

  explicit Session(Renderer& renderer) {
    set_log_quiet(true);
    World::get().reset();
    resources::clear_templates();
    input::reset();
    install_prefs(&store);
    install_renderer(&renderer);
    physics.install();
    random::seed(2);
    register_content();
    scenes::load_scene_now("game");
    World::get().hooks().before_frame.add([this] { player.step(); });
    ui = std::make_unique<UiPainter>(renderer);
  }
  ~Session() {
    World::get().reset();
    install_renderer(nullptr);
    install_prefs(nullptr);
  }
};

void run_frames(benchmark::State& state, Renderer& renderer, bool wait_for_driver) {
  std::vector<double> us, calls;
  auto ui_counter = make_headless_renderer();
  RenderList ui_only;
  int ui_calls = 0;
  for (auto _ : state) {
    Session s(renderer);
    us.clear();
    calls.clear();
    for (int i = 0; i < kFrames; ++i) {
      World::get().frame(1.0f / 60);
      auto t0 = Clock::now();
      fill_render_list(s.list);
      s.ui->paint(s.list, 720, 1280);
      renderer.begin_frame(720, 1280);
      renderer.submit(s.list);
      if (!wait_for_driver) us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
      renderer.end_frame();
      if (wait_for_driver) us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
      calls.push_back(renderer.stats().draw_calls);
      ui_only.screen_quads = s.list.screen_quads;
      ui_counter->begin_frame(720, 1280);
      ui_counter->submit(ui_only);
      ui_counter->end_frame();
      ui_calls = std::max(ui_calls, ui_counter->stats().draw_calls);
    }
  }
  state.counters["median_us"] = median(us);
  state.counters["draw_calls"] = median(calls);
  state.counters["max_draw_calls"] = calls.empty() ? 0 : *std::max_element(calls.begin(), calls.end());
  state.counters["ui_draw_calls"] = ui_calls;
}

void BM_FrameBuildAndSubmit(benchmark::State& state) {
  auto renderer = make_headless_renderer();
  run_frames(state, *renderer, false);
}
BENCHMARK(BM_FrameBuildAndSubmit)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FrameGlSubmit(benchmark::State& state) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("SDL video unavailable");
    return;
  }
  std::string why;
  GlContextOptions o;
  o.hidden = true;
  auto context = GlContext::create(o, &why);
  std::unique_ptr<Renderer> renderer = context ? make_gl_renderer(*context, {}, &why) : nullptr;
  if (!renderer) {
    state.SkipWithError(("no GL context: " + why).c_str());
    return;
  }
  run_frames(state, *renderer, true);
  renderer.reset();
  context.reset();
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}
BENCHMARK(BM_FrameGlSubmit)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
