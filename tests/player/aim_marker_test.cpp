// The aim marker follows the blade's height and the aimed row's width, and shows only on the main
// and in-game screens.
#include <gtest/gtest.h>

#include "engine/core/input_state.h"
#include "player/pointerTarget.h"
#include "support/game_scene_fixture.h"
#include "player/pointer.h"

namespace unveil {
namespace {

class AimMarkerTest : public testing::GameSceneTest {
 protected:
  // Looks the marker up afresh at each call, so load() must have run before it.
  pointerTarget& marker() { return *find_object("pointerTarget")->get_component<pointerTarget>(); }
};

TEST_F(AimMarkerTest, SizedToTheAimedRowAtTheBladesHeight) {
  load();
  g().setToGame();
  map::gapY = 0.45f;
  // Row 1 gets a width of its own, and the marker's x and z scale must come out as twice that: 2 *
  // 1.2 = 2.4.
  tower().ar_width[1] = 1.2f;
  input::queue_pointer_down(0, {360, 640});
  run_frames(1);
  // Sixty pixels go in six moves of ten, because a large move within one frame counts as a jump
  // and does not drag the blade.
  for (int i = 0; i < 6; ++i) {
    input::queue_pointer_move(0, {360, 640 - 10.0f * static_cast<float>(i + 1)});
    run_frames(1);
  }
  // If another row were aimed at, the width set above would not be the one under test.
  ASSERT_EQ(pointer::instance->ty_int(), 1);
  run_frames(1);
  const vec3 s = marker().skin->local_scale();
  EXPECT_FLOAT_EQ(s.x, 2.4f);
  EXPECT_FLOAT_EQ(s.y, 0.15f);
  EXPECT_FLOAT_EQ(s.z, 2.4f);
  EXPECT_FLOAT_EQ(marker().object()->position().y, pointer::instance->object()->position().y);
  EXPECT_FLOAT_EQ(marker().object()->position().z, 0);
}

TEST_F(AimMarkerTest, HiddenWhenClearedShownAgainOnMain) {
  load();
  EXPECT_TRUE(marker().skin->active_self());
  play_to_clear();
  ASSERT_EQ(g().st_game(), game::en_game::clear);
  // The marker is checked a frame after the state changes, to give it a chance to react.
  run_frames(1);
  EXPECT_FALSE(marker().skin->active_self());
  g().setToMain();
  run_frames(1);
  EXPECT_TRUE(marker().skin->active_self());
  EXPECT_FLOAT_EQ(marker().object()->position().y, 0);
}

}  // namespace
}  // namespace unveil
