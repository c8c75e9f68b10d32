// The guide, the vertical follower and the rotator, each on the smallest scene that shows it.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/world.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "player/follow.h"
#include "player/guide.h"
#include "player/rotate.h"

namespace unveil {
namespace {

// Every test builds its scene by hand in the one global world and steps it frame by frame, so the
// world is emptied before and after each test. The time scale is global too and must go back to 1,
// since the rotator test ends with it at 0.
class FollowersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_log_quiet(true);
    World::get().reset();
  }
  void TearDown() override {
    time::set_time_scale(1);
    World::get().reset();
  }
  static void frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) World::get().frame(dt);
  }
};

// At speed 1 a unit axis turns 100 degrees per second. Euler angles read back within 0 to 360, so
// -50 shows as 310, and -100 more gives 210.
TEST_F(FollowersTest, RotateTurnsHundredsOfDegreesPerSecondAboutOwnAxis) {
  Object* o = create_object("statue");
  auto* r = o->add_component<rotate>();
  r->rot = {0, -1, 0};
  frames(30);  // half a second: -50 degrees
  EXPECT_NEAR(o->euler_angles().y, 310, 0.05);
  r->speed = 2;
  frames(30);  // another -100 degrees
  EXPECT_NEAR(o->euler_angles().y, 210, 0.05);
  // At time scale 0 the frames still run but the turn must stand still.
  time::set_time_scale(0);
  frames(30);
  EXPECT_NEAR(o->euler_angles().y, 210, 0.05);
}

// Each frame closes dt of the remaining gap: 3 shrinks by 0.05 first, then by a factor of 59/60.
TEST_F(FollowersTest, FollowClosesItsShareOfTheGapWithoutOvershoot) {
  Object* target = create_object("target");
  target->set_position({5, 3, 7});
  Object* o = create_object("follower");
  o->set_position({1, 0, 2});
  o->add_component<follow>()->target = Ref<Object>(target);
  frames(1);
  EXPECT_NEAR(o->position().y, 3.0f / 60, 1e-5);
  float gap = 3 - o->position().y;
  for (int i = 0; i < 600; ++i) {
    frames(1);
    float g = 3 - o->position().y;
    // After all 601 frames about 0.0001 is left, so the strict check holds to the end.
    ASSERT_GT(g, 0);
    ASSERT_NEAR(g, gap * (1 - 1.0f / 60), 1e-5);
    gap = g;
  }
  EXPECT_FLOAT_EQ(o->position().x, 1);  // only the height moves
  EXPECT_FLOAT_EQ(o->position().z, 2);
}

TEST_F(FollowersTest, GuideTakesTheTargetHeightOnTheAxisAndCopiesTheSkinFlag) {
  Object* blade = create_object("blade");
  Object* blade_skin = create_object("skin", blade);
  blade->set_position({0.7f, -0.4f, -2});
  Object* g = create_object("guide");
  // A start off the axis on x and z proves that both are set to 0, not merely left alone.
  g->set_position({3, 3, 3});
  Object* g_skin = create_object("skin", g);
  auto* gd = g->add_component<guide>();
  gd->target = Ref<Object>(blade);
  gd->skin = Ref<Object>(g_skin);
  gd->pointerSkin = Ref<Object>(blade_skin);
  frames(1);
  EXPECT_NEAR(g->position().x, 0, 1e-6);
  EXPECT_NEAR(g->position().y, -0.4f, 1e-6);
  EXPECT_NEAR(g->position().z, 0, 1e-6);
  EXPECT_TRUE(g_skin->active_self());
  // The own flag counts, not the hierarchy: a hidden blade with its skin flag set still shows it.
  blade->set_active(false);
  frames(1);
  EXPECT_TRUE(g_skin->active_self());
  blade->set_active(true);
  blade_skin->set_active(false);
  frames(1);
  EXPECT_FALSE(g_skin->active_self());
}

}  // namespace
}  // namespace unveil
