// Rendering cost of a busy play frame: 108 tower blocks, 100 falling blocks, 200 particles.
// The CPU side (filling the list, batching, issuing GL calls) is what the game controls; the
// GPU raster on a software driver is reported separately as a whole frame.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <string>

#include "../tests/render/tower_scene.h"
#include "engine/render/gl.h"
#include "engine/render/gl_context.h"
#include "engine/render/gl_renderer.h"
#include "platform/log.h"

namespace unveil {
namespace {

constexpr int kFalling = 100;
constexpr int kSparks = 200;

struct Gl {
  std::unique_ptr<GlContext> context;
  std::unique_ptr<Renderer> renderer;  // as the game runs: 4x multisampling, 2048 shadow map
  std::unique_ptr<Renderer> tiny;      // no multisampling, small shadow map: next to no raster
  std::string error;
  Gl() {
    GlContextOptions o;
    o.width = 64;
    o.height = 64;
    o.hidden = true;
    context = GlContext::create(o, &error);
    if (context) renderer = make_gl_renderer(*context, {}, &error);
    if (renderer) tiny = make_gl_renderer(*context, {1, 256}, &error);
  }
  static Gl& get() {
    static Gl gl;
    return gl;
  }
};

void report(benchmark::State& state, const RenderStats& s) {
  state.counters["draw_calls"] = s.draw_calls;
  state.counters["instances"] = s.instances;
  state.counters["triangles"] = s.triangles;
}

void BM_FillRenderList(benchmark::State& state) {
  auto r = make_headless_renderer();
  auto meshes = testing_scene::upload_meshes(*r);
  RenderList list;
  for (auto _ : state) {
    list.clear();
    testing_scene::build(list, meshes, kFalling, kSparks);
    benchmark::DoNotOptimize(list.items.data());
  }
}
BENCHMARK(BM_FillRenderList);

void BM_SubmitHeadless(benchmark::State& state) {
  auto r = make_headless_renderer();
  auto meshes = testing_scene::upload_meshes(*r);
  RenderList list;
  testing_scene::build(list, meshes, kFalling, kSparks);
  for (auto _ : state) {
    r->begin_frame(720, 1280);
    r->submit(list);
    r->end_frame();
  }
  report(state, r->stats());
}
BENCHMARK(BM_SubmitHeadless);

/// begin_frame + submit into a 16 x 16 target with a small shadow map. Argument 0 gives every
/// item a one-triangle mesh: the same batches, uploads and GL calls with next to no vertex or
/// pixel work, i.e. the renderer's own CPU cost (a software driver shades vertices and
/// rasterises inside the draw calls). Argument 1 draws the real meshes.
void BM_SubmitGl(benchmark::State& state) {
  Gl& gl = Gl::get();
  if (!gl.tiny) {
    state.SkipWithError(("no GL context: " + gl.error).c_str());
    return;
  }
  Renderer& r = *gl.tiny;
  testing_scene::Meshes meshes;
  if (state.range(0)) {
    meshes = testing_scene::upload_meshes(r);
  } else {
    MeshData tri;
    tri.positions = {{0, 0, 0}, {0.01f, 0, 0}, {0, 0.01f, 0}};
    tri.indices = {0, 1, 2};
    meshes = {r.create_mesh(tri), r.create_mesh(tri), r.create_mesh(tri), r.create_mesh(tri), r.create_mesh(tri), r.create_mesh(tri)};
  }
  RenderList list;
  testing_scene::build(list, meshes, kFalling, kSparks);
  for (auto _ : state) {
    auto t0 = std::chrono::steady_clock::now();
    r.begin_frame(16, 16);
    r.submit(list);
    auto t1 = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(t1 - t0).count());
    r.end_frame();
    glFinish();
  }
  report(state, r.stats());
}
BENCHMARK(BM_SubmitGl)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

/// A whole 720 x 1280 frame on whatever GPU (or software raster) the machine has; argument 1 is
/// the game's renderer, 0 the one without multisampling and with a small shadow map.
void BM_WholeFrameGl(benchmark::State& state) {
  Gl& gl = Gl::get();
  if (!gl.tiny) {
    state.SkipWithError(("no GL context: " + gl.error).c_str());
    return;
  }
  Renderer& r = state.range(0) ? *gl.renderer : *gl.tiny;
  auto meshes = testing_scene::upload_meshes(r);
  RenderList list;
  testing_scene::build(list, meshes, kFalling, kSparks);
  for (auto _ : state) {
    r.begin_frame(720, 1280);
    r.submit(list);
    r.end_frame();
    glFinish();
  }
  report(state, r.stats());
}
BENCHMARK(BM_WholeFrameGl)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace unveil
