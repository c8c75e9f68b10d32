// Several owners hook the same slot of the frame: each hook runs, in the order it was added, until
// its owner removes it; a backend that installs itself twice still steps once.
#include <string>
#include <vector>

#include "core/core_fixture.h"
#include "engine/physics/bullet_world.h"

namespace unveil::testing {
namespace {

TEST_F(CoreTest, HooksOfOneSlotRunInTheOrderAddedUntilRemoved) {
  std::vector<std::string> ran;
  FrameHooks& hooks = World::get().hooks();
  const auto bot = hooks.before_frame.add([&] { ran.push_back("bot"); });
  hooks.before_frame.add([&] { ran.push_back("recorder"); });
  HookSlot<>::Id once = 0;
  once = hooks.before_frame.add([&] {
    ran.push_back("once");
    World::get().hooks().before_frame.remove(once);  // removing itself while the slot runs
  });
  World::get().frame(1.0f / 60);
  EXPECT_EQ(ran, (std::vector<std::string>{"bot", "recorder", "once"}));
  ran.clear();
  hooks.before_frame.remove(bot);
  World::get().frame(1.0f / 60);
  EXPECT_EQ(ran, (std::vector<std::string>{"recorder"}));
  World::get().reset();
  ran.clear();
  World::get().frame(1.0f / 60);
  EXPECT_TRUE(ran.empty()) << "a reset world keeps no hooks";
  const auto fresh = hooks.before_frame.add([] {});
  EXPECT_NE(fresh, bot) << "ids keep counting across a reset";
}

TEST_F(CoreTest, APhysicsBackendInstalledTwiceStepsOnceAndLeavesOtherStepHooks) {
  int others = 0;
  World::get().hooks().physics_step.add([&](float) { ++others; });
  {
    BulletPhysics physics;
    physics.install();
    physics.install();
    EXPECT_EQ(World::get().hooks().physics_step.size(), 2u);
  }
  EXPECT_EQ(World::get().hooks().physics_step.size(), 1u) << "the backend took only its own hook away";
  World::get().frame(0.021f);
  EXPECT_EQ(others, 1);
}

}  // namespace
}  // namespace unveil::testing
