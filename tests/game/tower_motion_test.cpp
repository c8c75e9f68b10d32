// The tower's motion: the turn the blade steers, the rise to each sub-stage and the clear reveal.
#include <cmath>

#include "game/ef.h"
#include "game/statue.h"
#include "player/pointer.h"
#include "support/game_scene_fixture.h"

namespace unveil::testing {
namespace {

// Puts the tower, its statue or the pointer into a known state, runs frames and compares the
// resulting pose with numbers worked out by hand. The turn tests move the blade sideways and
// measure the yaw gained over a counted number of fixed steps. The others pick a statue by index
// with restage, drive the run to a sub-stage clear or the final clear, then wait a little longer
// than the motion takes before they read positions. Each test calls load() before it touches the
// tower or the pointer.
constexpr int kRook = 7;    // 3 high, still, upright
constexpr int kKnight = 4;  // 3.4 high, laid down at the clear
constexpr int kOwl = 2;     // 3 high, animated

// Turns the forward vector by q and reads its heading in the xz plane, so facing +z is 0 and the
// result lies within -180 to 180. It tells nothing useful if q tips forward to vertical.
float yaw_of(quat q) {
  vec3 f = q * vec3::forward();
  return std::atan2(f.x, f.z) * kRad2Deg;
}
float yaw_of(const Object& o) { return yaw_of(o.rotation()); }

float angle_between(float from, float to) {
  // Wraps the difference to the shorter way round: from 170 to -170 gives -340 + 540 = 200, less
  // 180 is 20. Yaws within 180 of zero keep the sum between 180 and 900, so fmod sees no negative.
  // An exact half turn comes out as -180.
  float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
  return d;
}

struct TurnCase {
  float x;
  bool boosted;
  // Signed as an Euler y turn. Unboosted cases follow 90 times x, and the boost triples that: 0.5
  // gives 45, or 135 boosted.
  float degrees_per_second;
};
class TurnTest : public GameSceneTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(TurnTest, TheTowerTurnsByTheBladesSidewaysPosition) {
  load();
  ASSERT_NE(pointer::instance, nullptr);
  vec3 p = pointer::instance->object()->position();
  pointer::instance->object()->set_position({GetParam().x, p.y, p.z});
  if (GetParam().boosted) pointer::boost_cur(pointer::boost_max);
  ASSERT_EQ(pointer::boost_on(), GetParam().boosted);
  run_frames(3);  // the first step after a rebuild still turns at originSpeed

  // A positive speed turns the way a positive Euler y turn does.
  float sign = yaw_of(quat::euler({0, 10, 0})) > 0 ? 1.0f : -1.0f;

  float before = yaw_of(*tower().object());
  int steps = 0;
  // A frame need not run exactly one fixed step, so the steps really run are added up and the
  // expected angle is built from them, not from the 60 frames.
  for (int i = 0; i < 60; ++i) {
    run_frames(1);
    steps += World::get().last_fixed_steps();
  }
  // The wrapped angle is right only below half a turn. At 135 degrees a second the loop must
  // therefore cover less than 180 / 135 = 1.33 seconds; a faster case or a longer loop would wrap
  // and fail.
  float turned = angle_between(before, yaw_of(*tower().object())) * sign;
  float expected = GetParam().degrees_per_second * static_cast<float>(steps) * time::kFixedStep;
  EXPECT_NEAR(turned, expected, 0.05f) << steps << " steps";
}

INSTANTIATE_TEST_SUITE_P(Blade, TurnTest,
                         ::testing::Values(TurnCase{0.5f, false, 45}, TurnCase{0.5f, true, 135},
                                           TurnCase{-0.5f, false, -45}, TurnCase{0.0f, false, 0},
                                           TurnCase{1.0f, false, 90}));

class TowerMotionTest : public GameSceneTest {};

TEST_F(TowerMotionTest, EachStepTurnsByTheSpeedOfTheStepBeforeItsOwn) {
  // After a rebuild the speed is originSpeed; a step turns by it first and then takes the blade's.
  load();
  Object* blade = pointer::instance->object();
  blade->set_position({0.5f, blade->position().y, blade->position().z});
  // The reset comes after the blade is moved, so that the first measured step still has
  // originSpeed while the blade already asks for 45 (0.5 times 90).
  tower().reset();
  ASSERT_EQ(tower().curSpeed, tower().originSpeed);
  const float sign = yaw_of(quat::euler({0, 10, 0})) > 0 ? 1.0f : -1.0f;
  const float per_step[] = {tower().originSpeed * time::kFixedStep, 45 * time::kFixedStep, 45 * time::kFixedStep};
  for (float expected : per_step) {
    const float before = yaw_of(*tower().object());
    // A frame of exactly one fixed step keeps the steps apart; the assertion below stops the test
    // if a frame ran none or two, since the list of expected turns would then be out of line.
    World::get().frame(time::kFixedStep);
    ASSERT_EQ(World::get().last_fixed_steps(), 1);
    EXPECT_NEAR(angle_between(before, yaw_of(*tower().object())) * sign, expected, 1e-3f);
  }
}

TEST_F(TowerMotionTest, TheNextSubStageRisesToItsTopRowInHalfASecond) {
  load();
  restage(1, kRook);
  g().setToGame();
  clear_sub_stage();
  ASSERT_EQ(g().stageSub, 2);
  run_seconds(0.25f);
  float midway = tower().object()->position().y;
  // The wide bounds only show that the tower is between its two rests; they don't fix the shape of
  // the motion.
  EXPECT_GT(midway, 0.1f);
  EXPECT_LT(midway, 1.7f);
  // 0.25 + 0.3 = 0.55 seconds, just past the half second the rise takes, so the final height can
  // be checked tightly.
  run_seconds(0.3f);
  EXPECT_NEAR(tower().object()->position().y, 1.8f, 1e-4f);
  EXPECT_NEAR(tower().ar_obj[0]->position().y, 0.0f, 1e-4f);  // the new top row is where the old one was
}

struct ClearCase {
  int stage;
  // World height of the tower once the clear motion has ended. It depends on the stage: the same
  // statue ends at 0.7375 on stage 1 and at 0.82 on stage 5.
  float rise;
};
class ClearRiseTest : public GameSceneTest, public ::testing::WithParamInterface<ClearCase> {};

TEST_P(ClearRiseTest, TheClearMovesTheTowerToShowTheStatue) {
  load();
  restage(GetParam().stage, kRook);
  play_to_clear();
  ASSERT_EQ(g().st_game(), game::en_game::clear);
  run_seconds(0.6f);
  EXPECT_NEAR(tower().object()->position().y, GetParam().rise, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(SubStages, ClearRiseTest, ::testing::Values(ClearCase{1, 0.7375f}, ClearCase{5, 0.82f}));

TEST_F(TowerMotionTest, AVerticalStatueIsLaidDownAtTheClearAndAnUprightOneKeepsItsPose) {
  load();
  restage(1, kKnight);
  // Every statue of our content is made standing and so is not vertical; the rule for one that is
  // still holds.
  tower().c_statue->isVertical = true;
  play_to_clear();
  run_seconds(0.6f);
  Object* s = tower().statue.get();
  // The offset comes from the statue's own height: 3.4 high gives x 1.7 and y -1.7.
  float h = tower().c_statue->height;
  EXPECT_NEAR(s->local_position().x, h * 0.5f, 1e-4f);
  EXPECT_NEAR(s->local_position().y, -h * 0.5f, 1e-4f);
  // Comparing where the up vector lands avoids comparing quaternions, where q and -q are the same
  // turn. The wanted vector goes through the same quat code, so the test needs no assumption about
  // which way -90 turns.
  vec3 up = s->local_rotation() * vec3::up();
  vec3 want = quat::euler({0, 0, -90}) * vec3::up();
  EXPECT_NEAR(up.x, want.x, 1e-3f);
  EXPECT_NEAR(up.y, want.y, 1e-3f);

  g().setToMain();
  restage(1, kRook);
  play_to_clear();
  run_seconds(0.6f);
  // Fetched again after the restage, as the pointer from the first half belongs to the earlier
  // statue.
  s = tower().statue.get();
  EXPECT_NEAR(s->local_position().x, 0.0f, 1e-6f);
  EXPECT_NEAR(s->local_position().y, 0.0f, 1e-6f);
  EXPECT_NEAR((s->local_rotation() * vec3::up()).y, 1.0f, 1e-6f);
}

TEST_F(TowerMotionTest, AnAnimatedStatueStandsStillUntilTheClear) {
  load();
  restage(1, kOwl);
  // Stops the test before ani() is followed for a statue that has none; the second half shows it
  // is null for one that isn't animated.
  ASSERT_TRUE(tower().c_statue->isSmr);
  EXPECT_FLOAT_EQ(tower().c_statue->ani()->speed(), 0.0f);
  play_to_clear();
  EXPECT_FLOAT_EQ(tower().c_statue->ani()->speed(), 1.0f);

  g().setToMain();
  restage(1, kRook);
  EXPECT_EQ(tower().c_statue->ani(), nullptr);
  play_to_clear();  // nothing to animate, nothing breaks
  EXPECT_EQ(g().st_game(), game::en_game::clear);
}

TEST_F(TowerMotionTest, TheClearPlacesItsEffectAtTheStatuesMiddleAndShowsTheDecoration) {
  load();
  restage(1, kRook);
  EXPECT_FALSE(tower().clearDeco->active_self());
  play_to_clear();
  EXPECT_TRUE(tower().clearDeco->active_self());
  Object* effect = nullptr;
  // The effect is found by its ef component among the tower's direct children; if several had one,
  // the last would be taken.
  for (size_t i = 0; i < tower().object()->child_count(); ++i)
    if (tower().object()->child(i)->get_component<ef>()) effect = tower().object()->child(i);
  ASSERT_NE(effect, nullptr);
  // Half the statue's height of 3, measured down from the tower's origin.
  EXPECT_NEAR(effect->local_position().y, -1.5f, 1e-5f);
  g().setToMain();
  EXPECT_FALSE(tower().clearDeco->active_self());
}

TEST_F(TowerMotionTest, TheNextStageStartsTheTowerBackAtTheOrigin) {
  load();
  restage(1, kRook);
  play_to_clear();
  run_seconds(0.6f);
  // Proves the tower really rose (0.7375 on stage 1); otherwise the zeros below would hold without
  // any return having happened.
  ASSERT_GT(tower().object()->position().y, 0.5f);
  g().setToMain();
  EXPECT_FLOAT_EQ(tower().object()->position().y, 0.0f);
  // Longer than the clear motion, so a rise still running after the return would show up as a
  // height other than 0.
  run_seconds(0.6f);
  EXPECT_FLOAT_EQ(tower().object()->position().y, 0.0f);
}

TEST_F(TowerMotionTest, TheHitMessageChangesNothing) {
  load();
  vec3 before = tower().object()->position();
  int left = tower().leftObjNum;
  float speed = tower().curSpeed;
  size_t lines = log.size();
  send_message(*tower().object(), "hit");
  EXPECT_EQ(tower().leftObjNum, left);
  EXPECT_FLOAT_EQ(tower().curSpeed, speed);
  EXPECT_FLOAT_EQ(tower().object()->position().y, before.y);
  EXPECT_EQ(log.size(), lines);  // it had a receiver
}

}  // namespace
}  // namespace unveil::testing
