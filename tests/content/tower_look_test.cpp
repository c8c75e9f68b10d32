// The tower's look in the real game scene: blocks fill their rows and veils cover theirs whatever
// the stage's row spacing, the plinth stays under the lowest row, and the sky follows the variant.
#include "content/tower_meshes.h"
#include "content/tower_variants.h"
#include "game/box.h"
#include "game/veil.h"
#include "support/game_scene_fixture.h"

namespace unveil::testing {
namespace {

class TowerLookTest : public GameSceneTest {};

TEST_F(TowerLookTest, BlocksFillTheirRowsAndVeilsCoverTheirsOnTwoAndThreeSubStageStages) {
  load();
  // Checking both stages matters because a height or offset tied to one fixed spacing would pass
  // on one and fail on the other.
  for (int stage : {1, 5}) {
    restage(stage);
    const float gap = map::gapY;
    // The highest index is 107, so each stage must build at least 108 blocks.
    for (size_t i : {size_t{0}, size_t{40}, size_t{107}}) {
      box* b = tower().ar_obj[i]->get_component<box>();
      ASSERT_TRUE(b && b->mr);
      // Entry 5 is the second diagonal element of the matrix. For an untilted part it is the world
      // y scale, ancestors included, so a spacing of 0.5 wants a block 0.47 high.
      float height = b->mr->object()->local_to_world().m[5] * kBlockMeshHeight;
      EXPECT_NEAR(height, 0.94f * gap, 1e-4f) << "stage " << stage << " block " << i;
    }
    // An empty list would let the loop below pass without checking anything.
    ASSERT_FALSE(tower().ar_veil.empty());
    for (const Ref<Object>& v : tower().ar_veil)
      EXPECT_NEAR(v->local_to_world().m[5] * kVeilMeshHeight, gap, 1e-4f) << "stage " << stage;
  }
}

TEST_F(TowerLookTest, ThePlinthStaysJustUnderTheStagesLowestRow) {
  load();
  for (int stage : {1, 5}) {
    restage(stage);
    run_frames(1);
    Object* plinth = tower().object()->find_child("plinth");
    ASSERT_NE(plinth, nullptr);
    int rows = map::row * game::maxStageSub;
    // Rows run down from zero: one spacing between neighbours, an extra gap between sub-stages,
    // then half a row to the foot. With spacing 1, extra gap 0.5 and two sub-stages of three rows
    // this gives -5 - 0.5 - 0.5 = -6.
    float lowest_foot = -(map::gapY * static_cast<float>(rows - 1)) - map::subGapY * static_cast<float>(game::maxStageSub - 1) -
                        map::gapY * 0.5f;
    float top = plinth->local_position().y;
    EXPECT_LT(top, lowest_foot) << "stage " << stage;
    EXPECT_GT(top, lowest_foot - 0.1f) << "stage " << stage;
  }
}

TEST_F(TowerLookTest, TheSkyTakesTheStagesVariant) {
  load();
  Object* cam_obj = find_object("Main Camera");
  ASSERT_NE(cam_obj, nullptr);
  camera* cam = cam_obj->get_component<camera>();
  const std::vector<Backdrop> moods = tower_variants().backdrop;
  for (int i = 0; i < 8; ++i) {
    restage(1);
    run_frames(1);
    // texNum is read after the restage, so the expected colours follow whichever variant this pass
    // got.
    const Backdrop& want = moods[static_cast<size_t>(tower().texNum)];
    EXPECT_EQ(cam->background_top, want.sky_top) << "variant " << tower().texNum;
    EXPECT_EQ(cam->background_bottom, want.sky_bottom) << "variant " << tower().texNum;
  }
}

}  // namespace
}  // namespace unveil::testing
