// One fixed physics step of a tower stage: 108 kinematic blocks on a ring (36 around, 3 rows) that
// turns every step, the blade (a dynamic body without gravity, with a trigger) touching the ring,
// and 100 popped blocks falling. Blocks that fall below -10 are put back on top, as new pops would.
// Goal: at most 150 us per step (the _median row of BM_TowerStep).
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "engine/core/world.h"
#include "engine/physics/bullet_world.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace {
using namespace unveil;

constexpr int kColumns = 36, kRows = 3, kFalling = 100;
constexpr int kTowerLayer = 8, kFallingLayer = 9;

enum class Falling { no_volume, solid_apart, solid_colliding };

Object* block(const std::string& name, Object* parent, vec3 pos, float yaw) {
  BuildBatch batch;
  Object* root = create_object(name, parent);
  root->set_local_position(pos);
  root->set_local_euler_angles({0, yaw, 0});
  root->add_component<Rigidbody>()->set_kinematic(true);
  Object* coll = create_object("coll", root);
  coll->set_tag("box");
  coll->set_layer(kTowerLayer);
  coll->add_component<BoxCollider>()->size = {0.32f, 0.4f, 0.2f};
  create_object("skin", root);
  return root;
}

struct Stage {
  std::unique_ptr<BulletPhysics> physics;
  Object* tower = nullptr;
  std::vector<Object*> falling;

  explicit Stage(Falling mode) {
    set_log_quiet(true);
    World::get().reset();
    physics::reset_settings();
    physics = std::make_unique<BulletPhysics>();
    physics->install();
    physics::set_layer_collision(kFallingLayer, kFallingLayer, mode == Falling::solid_colliding);

    tower = create_object("tower");
    for (int r = 0; r < kRows; ++r)
      for (int c = 0; c < kColumns; ++c) {
        float a = c * 2 * kPi / kColumns;
        block("b", tower, {2 * std::sin(a), -0.45f * r, 2 * std::cos(a)}, a * kRad2Deg);
      }

    Object* blade = create_object("blade");
    {
      BuildBatch batch;
      blade->set_position({0.3f, -0.45f, -2.1f});
      auto* rb = blade->add_component<Rigidbody>();
      rb->use_gravity = false;
      rb->set_max_angular_velocity(40);
      auto* trig = blade->add_component<BoxCollider>();
      trig->is_trigger = true;
      trig->size = {0.6f, 0.1f, 0.4f};
    }

    for (int i = 0; i < kFalling; ++i) {
      float a = i * 2.39996f;  // golden angle: spread round the ring
      Object* b = block("f", nullptr, {3.2f * std::sin(a), -10.0f + 13.0f * i / kFalling, 3.2f * std::cos(a)}, 0);
      b->get_component<Rigidbody>()->set_kinematic(false);
      Object* coll = b->find_child("coll");
      coll->set_layer(kFallingLayer);
      if (mode == Falling::no_volume) coll->get_component<BoxCollider>()->set_enabled(false);
      b->get_component<Rigidbody>()->add_torque({0, -300, 150});
      falling.push_back(b);
    }
    for (int i = 0; i < 5; ++i) step();
  }
  ~Stage() {
    World::get().reset();
    physics.reset();
    physics::reset_settings();
  }

  void step() {
    tower->rotate({0, 1.8f, 0});  // 90 degrees per second
    for (Object* f : falling)
      if (f->position().y < -10) f->set_position({f->position().x, 3, f->position().z});
    physics->step(time::kFixedStep);
  }
};

void run(benchmark::State& state, Falling mode) {
  Stage stage(mode);
  for (auto _ : state) stage.step();
  state.counters["bodies"] = static_cast<double>(stage.physics->body_count());
}

void BM_TowerStep(benchmark::State& state) { run(state, Falling::no_volume); }
void BM_TowerStepFallingSolidsApart(benchmark::State& state) { run(state, Falling::solid_apart); }
void BM_TowerStepFallingSolidsColliding(benchmark::State& state) { run(state, Falling::solid_colliding); }

// As in the game: a popped block's volume is switched off, so the falling ones touch nothing.
BENCHMARK(BM_TowerStep)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
// Falling blocks keeping solid volumes on a layer that does not touch itself.
BENCHMARK(BM_TowerStepFallingSolidsApart)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);
// For reference: falling solids that collide with one another.
BENCHMARK(BM_TowerStepFallingSolidsColliding)->Repetitions(5)->ReportAggregatesOnly(true)->Unit(benchmark::kMicrosecond);

}  // namespace
