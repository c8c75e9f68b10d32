/*
 * Gives each test an empty world and a way to read back the order of lifecycle calls. Recorder
 * components append "id.event" lines to one journal shared by the whole test program, and tests
 * compare that journal, or the part of it with a given ending, with the expected order. CoreTest
 * clears journal and game state before each test, gathers error lines from the log while it runs,
 * and resets the world afterwards. Tests clear the journal themselves when their setup has already
 * written to it.
 */
#pragma once
// Smallest worlds for the engine core's tests: a fresh World per test and a component that writes
// every lifecycle call it sees to a shared journal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/new_game.h"
#include "engine/core/world.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene.h"

namespace unveil::testing {

inline std::vector<std::string>& journal() {
  // A static local of an inline function is one object across all source files that include this
  // header, so recorders and tests see the same list.
  static std::vector<std::string> j;
  return j;
}

class Recorder : public Behaviour<Recorder> {
 public:
  std::string id;
  explicit Recorder(std::string name = "r") : id(std::move(name)) {}
  void awake() override { journal().push_back(id + ".awake"); }
  void on_enable() override { journal().push_back(id + ".enable"); }
  void start() override { journal().push_back(id + ".start"); }
  void update() override { journal().push_back(id + ".update"); }
  void fixed_update() override { journal().push_back(id + ".fixed"); }
  void on_disable() override { journal().push_back(id + ".disable"); }
  void on_destroy() override { journal().push_back(id + ".destroy"); }
  void on_application_pause(bool p) override { journal().push_back(id + (p ? ".pause" : ".resume")); }
};

class CoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_game_state();
    journal().clear();
    set_log_quiet(true);
    // The sink captures this fixture, so TearDown has to replace it before the fixture is gone.
    set_log_sink([this](LogLevel l, std::string_view line) {
      if (l == LogLevel::error) errors.emplace_back(line);
    });
  }
  void TearDown() override {
    set_log_sink({});
    set_log_quiet(false);
    World::get().reset();
  }
  void frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) World::get().frame(dt);
  }
  /// Journal entries that start with `prefix`, in order.
  static std::vector<std::string> only(const std::string& suffix) {
    // Compares the end of each entry: ".start" picks "a.start" and "b.start" but not "a.awake".
    // The size check comes first so that the subtraction can't wrap for entries shorter than the
    // suffix.
    std::vector<std::string> out;
    for (auto& e : journal())
      if (e.size() >= suffix.size() && e.compare(e.size() - suffix.size(), suffix.size(), suffix) == 0) out.push_back(e);
    return out;
  }
  std::vector<std::string> errors;
};

}  // namespace unveil::testing
