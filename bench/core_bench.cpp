// Engine core costs: a sub-stage's worth of template copies, and one frame of a busy scene.
#include <benchmark/benchmark.h>

#include "engine/core/world.h"
#include "platform/log.h"
#include "platform/scene.h"

namespace unveil {
namespace {

struct Cell : Behaviour<Cell> {
  int index = 0;
  Ref<Object> skin;
  float acc = 0;
  void update() override { acc += 1.0f; }
  void remap_refs(const RefRemap& m) override { m(skin); }
};

Object* block_template() {
  Object* t = create_template("pre_box");
  Object* skin = create_object("skin", t);
  Object* coll = create_object("coll", t);
  coll->set_tag("box");
  auto* c = t->add_component<Cell>();
  c->skin = skin;
  return t;
}

// 108 blocks of three objects each copied under a tower, then destroyed and swept.
void BM_InstantiateDestroy108(benchmark::State& state) {
  World::get().reset();
  set_log_quiet(true);
  Object* tmpl = block_template();
  Object* tower = create_object("tower");
  std::vector<Object*> made(108);
  for (auto _ : state) {
    for (int i = 0; i < 108; ++i) made[i] = instantiate(*tmpl, tower);
    for (Object* o : made) destroy(o);
    World::get().frame(0);
  }
  state.SetItemsProcessed(state.iterations() * 108);
  World::get().reset();
}
BENCHMARK(BM_InstantiateDestroy108)->Unit(benchmark::kMicrosecond);

// One frame (fixed step included) of a scene with 1,000 updating components.
void BM_Frame1000Components(benchmark::State& state) {
  World::get().reset();
  for (int i = 0; i < 250; ++i) {
    Object* o = create_object("o");
    for (int k = 0; k < 4; ++k) o->add_component<Cell>();
  }
  World::get().frame(0);
  for (auto _ : state) World::get().frame(0.02f);
  World::get().reset();
}
BENCHMARK(BM_Frame1000Components)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace unveil
