// The blade's frame step and physics step: travel, the aimed row, the mirror, presses the blade
// does not see, and the boost gauge.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "blade_fixture.h"
#include "engine/core/input_state.h"
#include "ui/ui_game.h"

namespace unveil {
namespace {

using testing::BladeTest;

// A press only records where the finger is, however far that lies from the last position; travel
// comes from later moves. Here 50 pixels sideways give 0.35.
TEST_F(BladeTest, FirstFrameOfADragSetsTheReferenceOnly) {
  start_run();
  const vec3 before = blade().position();
  input::queue_pointer_down(0, {500, 900});  // far from where the last drag ended
  run_frames(1);
  EXPECT_TRUE(p().isDown);
  EXPECT_FLOAT_EQ(blade().position().x, before.x);
  EXPECT_FLOAT_EQ(blade().position().y, before.y);
  // The press was queued directly, so the fixture's finger has to be set by hand for the next drag
  // to start from the same point.
  finger = {500, 900};
  drag(50, 20);
  EXPECT_NEAR(blade().position().x, before.x + 50 * 0.007f, 1e-5);
  EXPECT_NEAR(blade().position().y, before.y + 20 * kFrame * 0.5f, 1e-5);
}

// A frame that moves more than 100 pixels vertically loses its height but keeps its sideways
// travel, 30 * 0.007 = 0.21. The lost height is not made up later: the second drag adds only its
// own 100 pixels, about 0.83. A gap of 0.45 would cap that at 0.675.
TEST_F(BladeTest, VerticalJumpOverHundredPixelsIsIgnoredForHeightOnly) {
  start_run();
  map::gapY = 1.0f;  // room above the top row for the whole drag
  down();
  drag(30, 101);
  EXPECT_NEAR(blade().position().x, 30 * 0.007f, 1e-5);
  EXPECT_FLOAT_EQ(blade().position().y, 0);
  drag(0, 100);  // exactly 100 still counts
  EXPECT_NEAR(blade().position().y, 100 * kFrame * 0.5f, 1e-5);
}

// Height depends on pixels, not on frame time: 60 pixels down give -0.5 at 60 frames per second
// and another -0.5 at 120. The sum of -1.0 stays above the lower limit of -1.125, so no clamp
// hides a difference.
TEST_F(BladeTest, HeightPerPixelIsOneReferenceFramesWorthAtEveryFrameTime) {
  start_run();
  map::gapY = 0.45f;
  down();
  drag(0, -60, 1.0f / 60);
  const float at60 = blade().position().y;
  drag(0, -60, 1.0f / 120);
  EXPECT_NEAR(at60, -60 * 0.5f / 60, 1e-5);
  EXPECT_NEAR(blade().position().y - at60, -60 * 0.5f / 60, 1e-5);
}

// The limits are 0.675 above and -1.125 below. Both lie outside the rows themselves, yet the aimed
// row stays within 0 to 2.
TEST_F(BladeTest, HeightStaysWithinHalfAGapBelowAndOneAndAHalfAbove) {
  start_run();
  map::gapY = 0.45f;  // with 3 rows: endY -0.9
  down();
  for (int i = 0; i < 40; ++i) drag(0, 90);
  EXPECT_FLOAT_EQ(blade().position().y, 1.5f * 0.45f);
  EXPECT_EQ(p().ty_int(), 0);
  for (int i = 0; i < 80; ++i) drag(0, -90);
  EXPECT_FLOAT_EQ(blade().position().y, -0.9f - 0.5f * 0.45f);
  EXPECT_EQ(p().ty_int(), 2);
}

// A blade height and the row it should aim at; row 0 is at height 0 and later rows lie one gap
// lower each.
struct RowCase {
  float ty;
  int row;
};
// The row calculation is static, so these cases need no run or scene.
class AimedRow : public ::testing::TestWithParam<RowCase> {};

// With a gap of 0.45, -0.225 is exactly half a row and goes to row 0, while -0.675 is one and a
// half and goes to row 2. The neighbouring values pin each side of those ties.
TEST_P(AimedRow, RoundsToTheNearestRowHalvesToEven) {
  EXPECT_EQ(pointer::row_at_height(GetParam().ty, 0.45f), GetParam().row) << "ty " << GetParam().ty;
}
INSTANTIATE_TEST_SUITE_P(GapOf045, AimedRow,
                         ::testing::Values(RowCase{0, 0}, RowCase{-0.2249f, 0}, RowCase{-0.225f, 0},
                                           RowCase{-0.2251f, 1}, RowCase{-0.45f, 1}, RowCase{-0.6749f, 1},
                                           RowCase{-0.675f, 2}, RowCase{-0.9f, 2}));

TEST_F(BladeTest, SidewaysHeldWithinOneAndMirroredBelowZero) {
  start_run();
  down();
  EXPECT_FLOAT_EQ(blade().position().x, 0);
  EXPECT_EQ(blade().local_scale().x, 1);  // x = 0 is not mirrored
  drag(-1, 0);
  EXPECT_LT(blade().position().x, 0);
  EXPECT_EQ(blade().local_scale().x, -1);
  for (int i = 0; i < 20; ++i) drag(40, 0);
  EXPECT_FLOAT_EQ(blade().position().x, 1);
  EXPECT_EQ(blade().local_scale().x, 1);
  for (int i = 0; i < 40; ++i) drag(-40, 0);
  EXPECT_FLOAT_EQ(blade().position().x, -1);
  EXPECT_EQ(blade().local_scale().x, -1);
  EXPECT_FLOAT_EQ(p().xr(), -1);
}

// Depth is minus twice the width of the aimed row: 1.2 gives -2.4 and 0.6 gives -1.2. The empty
// drag runs a frame with the finger still on row 0; the long one ends on row 2.
TEST_F(BladeTest, DepthFollowsTheAimedRowWidth) {
  start_run();
  map::gapY = 0.45f;
  tower().ar_width[0] = 1.2f;
  tower().ar_width[2] = 0.6f;
  down();
  drag(0, 0);
  EXPECT_FLOAT_EQ(blade().position().z, -2.4f);
  for (int i = 0; i < 40; ++i) drag(0, -90);
  EXPECT_FLOAT_EQ(blade().position().z, -1.2f);
}

TEST_F(BladeTest, ReleaseStopsTheSpinAndEndsTheDrag) {
  start_run();
  down();
  drag(10, 0);
  // A spin on all three axes shows that the release zeroes each of them.
  p().object()->get_component<Rigidbody>()->set_angular_velocity({3, 2, 1});
  up();
  EXPECT_FALSE(p().isDown);
  vec3 w = p().object()->get_component<Rigidbody>()->angular_velocity();
  EXPECT_FLOAT_EQ(w.x, 0);
  EXPECT_FLOAT_EQ(w.y, 0);
  EXPECT_FLOAT_EQ(w.z, 0);
  const vec3 at = blade().position();
  finger = finger + vec2{80, 80};
  input::queue_pointer_move(0, finger);
  run_frames(3);
  EXPECT_FLOAT_EQ(blade().position().x, at.x);  // no finger down: no travel
  EXPECT_FLOAT_EQ(blade().position().y, at.y);
}

// Whether a press belongs to the blade is settled where it begins and holds until the release.
TEST_F(BladeTest, PressBeginningOnAControlSetsNothing) {
  start_run();
  Object* pause = nullptr;
  std::vector<Object*> todo{ui_manager::getGbj("game")};
  // Searches the screen's tree with an explicit stack and stops at the first match.
  while (!todo.empty() && !pause) {
    Object* o = todo.back();
    todo.pop_back();
    if (o->name() == "bt_pause") pause = o;
    for (size_t i = 0; i < o->child_count(); ++i) todo.push_back(o->child(i));
  }
  ASSERT_NE(pause, nullptr);
  const vec2 on = pause->get_component<rect_transform>()->screen_rect().center();
  const vec3 at = blade().position();
  down(on);
  EXPECT_FALSE(p().isDown);
  // Sliding onto the play area does not make it a press for the blade.
  for (int i = 0; i < 6; ++i) drag((kPlay.x - on.x) / 6, (kPlay.y - on.y) / 6);
  drag(40, -30);
  EXPECT_FALSE(p().isDown);
  EXPECT_FLOAT_EQ(blade().position().x, at.x);
  EXPECT_FLOAT_EQ(blade().position().y, at.y);
  up();
  EXPECT_FALSE(ui_game::instance->isPause);  // released off the button: no click
  down();
  EXPECT_TRUE(p().isDown);
}

// A release during the pause leaves the blade held after play resumes, so it keeps cutting with no
// finger down.
TEST_F(BladeTest, ReleaseWhilePausedIsNotSeen) {
  start_run();
  down();
  drag(10, 0);
  ASSERT_TRUE(p().isDown);
  ui_game::instance->pause();
  up();
  run_frames(10);
  ui_game::instance->unPause();
  run_frames(2);
  EXPECT_TRUE(p().isDown);
  // The blade goes on cutting what the turning tower brings to it.
  const int left = tower().leftObjNum;
  // Nothing moves the finger here; the falling block count comes from the tower's turning alone.
  run_seconds(3);
  EXPECT_LT(tower().leftObjNum, left);
  EXPECT_TRUE(p().isDown);
}

TEST_F(BladeTest, FullGaugeBoostsForFivePhysicsSecondsAndEndsSilently) {
  start_run();
  pointer::boost_cur(pointer::boost_max);
  EXPECT_TRUE(pointer::boost_on());
  EXPECT_TRUE(p().ef_boost->active_self());
  EXPECT_FALSE(p().ef_normal->active_self());
  int steps = 0;
  // The cap of 300 ends the loop if the boost never runs out.
  while (pointer::boost_on() && steps < 300) {
    World::get().frame(time::kFixedStep);  // one physics step per frame
    ++steps;
  }
  EXPECT_EQ(steps, 250);  // 100 at 20 per second of 0.02 s steps
  // Compared exactly: the gauge must end at zero, not at a small rounding remainder.
  EXPECT_EQ(pointer::boost_cur(), 0.0f);
  EXPECT_FALSE(p().ef_boost->active_self());
  EXPECT_TRUE(p().ef_normal->active_self());
  // Boosted, the blade cuts with the finger up; the boost's end plays nothing.
  std::vector<std::string> played = sounds();
  // A single "boost" sound, and the first one played, ties it to the start and rules out a repeat
  // at the end.
  EXPECT_EQ(std::count(played.begin(), played.end(), "boost"), 1);
  EXPECT_EQ(played.front(), "boost");
}

// Three unmirrored steps turn the skin by 90 degrees. Once the blade is left of zero the same step
// turns it the other way.
TEST_F(BladeTest, BoostSpinsTheSkinThirtyDegreesPerStepWithTheMirror) {
  start_run();
  pointer::boost_cur(pointer::boost_max);
  for (int i = 0; i < 3; ++i) World::get().frame(time::kFixedStep);
  EXPECT_NEAR(p().skin->euler_angles().y, 90, 1e-3);
  down();
  for (int i = 0; i < 20; ++i) drag(-40, 0);
  // Read after the drags, because their frames can spin the skin as well.
  const float before = p().skin->euler_angles().y;
  World::get().frame(time::kFixedStep);
  // Adding 360 before the modulo handles the wrap: from 10 to 340 gives 10 - 340 + 360 = 30.
  EXPECT_NEAR(std::fmod(before - p().skin->euler_angles().y + 360.0f, 360.0f), 30, 1e-3);
}

// Clearing hides the skin, drops the held press and aims at row 0 but leaves the boost running.
// Resetting then ends the boost, shows the skin, refills health and restores height and depth,
// while x keeps the 0.42 from the drag.
TEST_F(BladeTest, ResetKeepsSidewaysAndClearKeepsTheBoost) {
  start_run();
  down();
  drag(60, -40);
  const float x = blade().position().x;
  pointer::boost_cur(pointer::boost_max);
  p().clear();
  EXPECT_TRUE(pointer::boost_on());
  EXPECT_FALSE(p().skin->active_self());
  EXPECT_FALSE(p().isDown);
  EXPECT_EQ(p().ty_int(), 0);
  p().reset();
  EXPECT_FLOAT_EQ(blade().position().x, x);
  EXPECT_FLOAT_EQ(blade().position().y, 0);
  EXPECT_FLOAT_EQ(blade().position().z, -2.1f);
  EXPECT_FALSE(pointer::boost_on());
  EXPECT_TRUE(p().skin->active_self());
  EXPECT_FLOAT_EQ(p().hp(), 1);
}

}  // namespace
}  // namespace unveil
