// The scripted player on the real game scene: from a fresh store it clears stage 1 through the
// input queue alone.
#include <gtest/gtest.h>

#include "app/autoplay.h"
#include "collection/util.h"
#include "engine/core/world.h"
#include "support/game_scene_fixture.h"

namespace unveil {
namespace {

class AutoplayTest : public testing::GameSceneTest {
 protected:
  void start(uint64_t seed) {
    load(seed);
    World::get().hooks().before_frame = [this] { player.step(); };
  }
  Autoplayer player;
};

TEST_F(AutoplayTest, ClearsStageOneFromAFreshStore) {
  start(1);
  ASSERT_EQ(g().bestStage(), 1);
  const int statue = tower().statueNum, variant = tower().texNum;
  // Blocks leaving the tower's books, counted apart from the score: a sub-stage advances only
  // once every block it had left has popped.
  int popped = 0;
  for (int f = 0; f < 60 * 120 && g().bestStage() == 1; ++f) {
    const int left = tower().leftObjNum, sub = g().stageSub;
    run_frames(1);
    popped += g().stageSub != sub ? left : left - tower().leftObjNum;
  }
  fprintf(stderr, "frames %lld presses %d regrips %d overs %d cleared %d score %d popped %d\n",
          (long long)player.stats().frames, player.stats().presses, player.stats().regrips,
          player.stats().game_overs, player.stats().stages_cleared, g().bestScore(), popped);
  EXPECT_EQ(g().bestStage(), 2);
  EXPECT_EQ(player.stats().game_overs, 0);
  EXPECT_EQ(g().bestScore(), popped);
  EXPECT_EQ(g().bestScore(), 216);  // two sub-stages of 108 blocks
  auto record = util::loadStatue(statue);
  ASSERT_TRUE(record.has_value());
  EXPECT_EQ(*record, (std::vector<int>{variant, variant}));
}

}  // namespace
}  // namespace unveil
