// The tower's rebuild of a sub-stage in the real game scene: 108 blocks placed (the previous
// sub-stage's unpopped ones and the tower's kept ones placed again, a template copied only when
// neither is left), their bodies and volumes taken up by Bullet at the next fixed step.
// Goal: at most 150 us per rebuild (BM_SubStageRebuild, median).
#include <benchmark/benchmark.h>

#include "content/content.h"
#include "engine/core/install.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_world.h"
#include "engine/store/memory_prefs.h"
#include "game/game.h"
#include "game/map.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/resources.h"

namespace {
using namespace unveil;

/// The game scene on a run's second sub-stage, with its first frame done.
struct Scene {
  MemoryPrefs store;
  BulletPhysics physics;
  Scene() {
    set_log_quiet(true);
    World::get().reset();
    resources::clear_templates();
    install_prefs(&store);
    physics.install();
    random::seed(3);
    register_content();
    scenes::load_scene_now("game");
    World::get().frame(1.0f / 60);
    game::instance->setToGame();
    game::instance->stageSub = 2;
    map::instance->nextSub();
    World::get().frame(1.0f / 60);
  }
  ~Scene() {
    World::get().reset();
    install_prefs(nullptr);
  }
};

/// One rebuild and the frame whose end destroys the old blocks (the frame's clock does not move).
void BM_SubStageRebuild(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    map::instance->reset();
    World::get().frame(0);
  }
  state.counters["blocks"] = static_cast<double>(map::instance->totalObjNum);
}
BENCHMARK(BM_SubStageRebuild)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

/// A rebuild and the frame after it with one fixed step: the physics takes up the new blocks
/// (their bodies and volumes enter the tower's group) where BM_SubStageRebuild's frame has none.
void BM_SubStageRebuildAndStep(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    map::instance->reset();
    World::get().frame(0);
    World::get().frame(time::kFixedStep);
  }
}
BENCHMARK(BM_SubStageRebuildAndStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

/// The frame with one fixed step and no rebuild: what BM_SubStageRebuildAndStep pays besides.
void BM_IdleStep(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) {
    World::get().frame(0);
    World::get().frame(time::kFixedStep);
  }
}
BENCHMARK(BM_IdleStep)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

/// The same frame without a rebuild: what BM_SubStageRebuild pays besides the rebuild itself.
void BM_IdleFrame(benchmark::State& state) {
  Scene scene;
  for (auto _ : state) World::get().frame(0);
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMicrosecond)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
