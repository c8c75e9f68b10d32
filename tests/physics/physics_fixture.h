#pragma once
// The smallest physics worlds: a fresh World with the Bullet backend installed, objects made of a
// body and a box, and a component that writes every trigger contact it is told of to a journal.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/new_game.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_world.h"
#include "platform/log.h"
#include "platform/physics.h"
#include "platform/scene.h"

namespace unveil::testing {

/// One on_trigger call: the frame (one fixed step per frame here), who heard it, about whom.
struct Touch {
  uint64_t step;
  std::string self, other;
  bool operator==(const Touch&) const = default;
  friend std::ostream& operator<<(std::ostream& os, const Touch& t) {
    return os << "{" << t.step << " " << t.self << "<-" << t.other << "}";
  }
};

inline std::vector<Touch>& touches() {
  static std::vector<Touch> t;
  return t;
}

class TouchRecorder : public Behaviour<TouchRecorder> {
 public:
  void on_trigger(Collider& other) override {
    touches().push_back({World::get().frame_count(), object()->name(), other.object()->name()});
  }
};

struct BoxSpec {
  vec3 position{};
  vec3 size = vec3::one();
  bool body = true;
  bool kinematic = true;
  bool trigger = false;
  bool gravity = true;
  Object* parent = nullptr;
  bool record = false;  ///< add a TouchRecorder
};

class PhysicsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_game_state();
    touches().clear();
    set_log_quiet(true);
    backend = std::make_unique<BulletPhysics>();
    backend->install();
  }
  void TearDown() override {
    World::get().reset();
    backend.reset();
    physics::reset_settings();
    set_log_quiet(false);
  }

  /// Whole fixed steps, one per frame of exactly one step.
  void simulate(float seconds) {
    int n = static_cast<int>(std::lround(seconds / time::kFixedStep));
    for (int i = 0; i < n; ++i) World::get().frame(time::kFixedStep);
  }
  uint64_t next_step() const { return World::get().frame_count(); }

  /// An object at local `s.position` carrying (optionally) a Rigidbody and a BoxCollider, all
  /// fields set before they wake.
  Object* make(const std::string& name, const BoxSpec& s) {
    BuildBatch batch;
    Object* o = create_object(name, s.parent);
    o->set_local_position(s.position);
    if (s.body) {
      auto* rb = o->add_component<Rigidbody>();
      rb->set_kinematic(s.kinematic);
      rb->use_gravity = s.gravity;
    }
    auto* box = o->add_component<BoxCollider>();
    box->size = s.size;
    box->is_trigger = s.trigger;
    if (s.record) o->add_component<TouchRecorder>();
    return o;
  }
  static Rigidbody& body(Object* o) { return *o->get_component<Rigidbody>(); }
  static BoxCollider& box(Object* o) { return *o->get_component<BoxCollider>(); }

  std::unique_ptr<BulletPhysics> backend;
};

}  // namespace unveil::testing
