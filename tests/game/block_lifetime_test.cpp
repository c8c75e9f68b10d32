// Popped blocks leave play however fast the tower is emptied: over a long run cleared as fast as
// the flow allows, the blocks in the scene (and so the physics and drawing they cost each frame)
// stay flat.
#include <algorithm>
#include <vector>

#include "game/box.h"
#include "game/boxColl.h"
#include "support/game_scene_fixture.h"

namespace unveil::testing {
namespace {

class BlockLifetimeTest : public GameSceneTest {
 protected:
  static int count_blocks(const Object& o) {
    int n = o.get_component<box>() && !o.pending_destroy() ? 1 : 0;
    for (size_t i = 0; i < o.child_count(); ++i) n += count_blocks(*o.child(i));
    return n;
  }
  static int live_blocks() {
    int n = 0;
    for (Object* root : scene_roots()) n += count_blocks(*root);
    return n;
  }
  /// One frame of --cheat-clear 1: the flow pushed on at every frame.
  void push_flow() {
    switch (g().st_game()) {
      case game::en_game::main: g().setToGame(); break;
      case game::en_game::game:
        if (g().st_play() == game::en_play::play) g().cheatClear();
        break;
      case game::en_game::clear: g().setToMain(); break;
      case game::en_game::idle: break;
    }
    run_frames(1);
  }
};

TEST_F(BlockLifetimeTest, TenThousandFramesOfInstantClearsKeepTheLiveBlocksFlat) {
  load();
  std::vector<int> samples;
  const int stage_before = g().playStage;
  for (int f = 1; f <= 10000; ++f) {
    push_flow();
    if (f % 250 == 0) samples.push_back(live_blocks());
  }
  ASSERT_GT(g().playStage, stage_before + 100) << "the run cleared stage after stage";
  const int bound = map::column * map::row + static_cast<int>(boxColl::kMaxFalling);
  const int early = *std::max_element(samples.begin(), samples.begin() + samples.size() / 4);
  const int late = *std::max_element(samples.end() - samples.size() / 4, samples.end());
  EXPECT_LE(*std::max_element(samples.begin(), samples.end()), bound);
  EXPECT_LE(late, early) << "no growth from the first quarter of the run to the last";
}

}  // namespace
}  // namespace unveil::testing
