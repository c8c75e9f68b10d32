// The rule that ends a run: health drains while the run is live and the blade is not boosted, and
// the run is over when it is gone.
#include <gtest/gtest.h>

#include "blade_fixture.h"
#include "ui/ui_game.h"

namespace unveil {
namespace {

class HealthDrainTest : public testing::BladeTest {
 protected:
  /// Runs `n` physics steps, one per frame.
  void steps(int n) {
    for (int i = 0; i < n; ++i) World::get().frame(time::kFixedStep);
  }
};

TEST_F(HealthDrainTest, DrainsByTheRateAndEndsTheRunAtZero) {
  start_run();
  const float start = p().hp();  // the run's first frame has drained one step
  EXPECT_NEAR(start, 1 - pointer::kHpDrainPerSecond * time::kFixedStep, 1e-5);
  steps(50);  // one second of physics time
  EXPECT_NEAR(p().hp(), start - pointer::kHpDrainPerSecond, 1e-4);
  int more = 0;
  while (g().st_play() == game::en_play::play && more < 1000) {
    steps(1);
    ++more;
  }
  EXPECT_NEAR(1 + 50 + more, 500, 1);  // ten seconds from full
  EXPECT_EQ(p().hp(), 0);
  EXPECT_EQ(g().st_play(), game::en_play::over);
  EXPECT_TRUE(g().wasOver);
  EXPECT_TRUE(ui_manager::isOpen("game/over"));
}

TEST_F(HealthDrainTest, PauseClearAndBoostHoldTheDrain) {
  start_run();
  blade().get_component<BoxCollider>()->set_enabled(false);  // a boosted blade would cut (and heal)
  steps(100);
  const float hp = p().hp();
  ui_game::instance->pause();
  run_frames(120);
  EXPECT_FLOAT_EQ(p().hp(), hp);
  ui_game::instance->unPause();

  pointer::boost_cur(pointer::boost_max);
  steps(100);
  EXPECT_FLOAT_EQ(p().hp(), hp);
  steps(200);  // the boost has drained; health drains again
  EXPECT_LT(p().hp(), hp);

  const float at_clear = p().hp();
  g().st_game(game::en_game::clear);
  steps(600);
  EXPECT_FLOAT_EQ(p().hp(), at_clear);
  EXPECT_EQ(g().st_play(), game::en_play::play);
}

TEST_F(HealthDrainTest, ReviveRestoresALiveRun) {
  start_run();
  while (g().st_play() == game::en_play::play) steps(10);
  steps(100);  // over: nothing drains, nothing ends twice
  EXPECT_EQ(p().hp(), 0);
  g().revive();
  EXPECT_EQ(g().st_play(), game::en_play::play);
  EXPECT_FLOAT_EQ(p().hp(), 1);
  EXPECT_FALSE(ui_manager::isOpen("game/over"));
  steps(50);
  EXPECT_NEAR(p().hp(), 0.9f, 1e-4);
}

TEST_F(HealthDrainTest, CutsKeepARunAlive) {
  start_run();
  steps(400);  // health 0.2
  p().isDown = true;
  blade().get_component<BoxCollider>()->set_enabled(false);
  p().on_trigger(*block(box::en_type::box));
  EXPECT_FLOAT_EQ(p().hp(), 0.7f);
  steps(300);
  EXPECT_EQ(g().st_play(), game::en_play::play);
}

}  // namespace
}  // namespace unveil
