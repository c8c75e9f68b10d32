// The rule that ends a run: health drains only while the player plays and does not cut (after the
// run's first cut, blade engaged, unpaused, not cleared, not boosted), and the run is over when it
// is gone.
#include <gtest/gtest.h>

#include <functional>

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
  /// A run with the finger down on the play area; the blade's own volume is off, so only the cuts
  /// a case makes happen (a held blade would otherwise cut, and heal, by itself).
  void hold() {
    start_run();
    blade().get_component<BoxCollider>()->set_enabled(false);
    down();
  }
  /// One cut of a plain block, as the contact routine sees it.
  void cut() { p().on_trigger(*block(box::en_type::box)); }
};

struct DrainCase {
  const char* name;
  std::function<void()> then;  // after hold()
  bool drains;
};

TEST_F(HealthDrainTest, DrainsOnlyWhileEngagedAfterTheFirstCut) {
  const DrainCase cases[] = {
      {"before the first cut", [] {}, false},
      {"engaged after a cut", [this] { cut(); }, true},
      {"finger lifted", [this] { cut(); up(); }, false},
      {"paused", [this] { cut(); ui_game::instance->pause(); }, false},
      {"boosted", [this] { cut(); pointer::boost_cur(pointer::boost_max); }, false},
      {"cleared", [this] { cut(); g().st_game(game::en_game::clear); }, false},
      {"held through a sub-stage advance",
       [this] {
         cut();
         g().cheatClear();
         run_frames(1);  // the watch advances; the blade lets go of the held finger
         EXPECT_EQ(g().stageSub, 2);
         EXPECT_TRUE(input::get_mouse_button(0));
       },
       false},
  };
  for (const DrainCase& c : cases) {
    SCOPED_TRACE(c.name);
    hold();
    c.then();
    const float before = p().hp();
    steps(100);  // two seconds of physics time
    if (c.drains) {
      EXPECT_NEAR(p().hp(), before - 2 * pointer::kHpDrainPerSecond, 1e-4);
    }
    else EXPECT_FLOAT_EQ(p().hp(), before);
    EXPECT_EQ(p().drains(), c.drains);
    if (ui_game::instance->isPause) ui_game::instance->unPause();
  }
}

TEST_F(HealthDrainTest, AHeldIdleBladeLosesInAboutTenSeconds) {
  hold();
  cut();
  ASSERT_FLOAT_EQ(p().hp(), 1);
  int n = 0;
  while (g().st_play() == game::en_play::play && n < 2000) {
    steps(1);
    ++n;
  }
  EXPECT_NEAR(n * time::kFixedStep, 10.0f, 0.05f);
  EXPECT_EQ(p().hp(), 0);
  EXPECT_EQ(g().st_play(), game::en_play::over);
  EXPECT_TRUE(g().wasOver);
  EXPECT_TRUE(ui_manager::isOpen("game/over"));
}

TEST_F(HealthDrainTest, ACuttingPlayerNeverDies) {
  hold();
  cut();
  // The slowest pace that keeps a run: one cut every 6.9 s, a minute long.
  for (int i = 0; i < 9; ++i) {
    steps(345);
    ASSERT_EQ(g().st_play(), game::en_play::play) << "cut " << i;
    EXPECT_GT(p().hp(), 0.0f);
    cut();
    EXPECT_GE(p().hp(), 0.7f);
  }
}

TEST_F(HealthDrainTest, ReviveRestoresALiveRun) {
  hold();
  cut();
  while (g().st_play() == game::en_play::play) steps(10);
  steps(100);  // over: nothing drains, nothing ends twice
  EXPECT_EQ(p().hp(), 0);
  g().revive();
  EXPECT_EQ(g().st_play(), game::en_play::play);
  EXPECT_FLOAT_EQ(p().hp(), 1);
  EXPECT_FALSE(ui_manager::isOpen("game/over"));
  EXPECT_TRUE(p().hasCut()) << "a revive goes on with the same run";
  steps(50);
  EXPECT_FLOAT_EQ(p().hp(), 1) << "the finger held from before the game over is let go";
  up();
  down();
  steps(50);
  EXPECT_NEAR(p().hp(), 0.9f, 1e-4);
  g().giveUp();
  EXPECT_FALSE(p().hasCut()) << "the next run waits for its own first cut";
}

}  // namespace
}  // namespace unveil
