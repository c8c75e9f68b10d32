// Blocks and their pop rules: the books, the lane rule, the throw and the removal below -10.
#include "game/box.h"
#include "game/boxColl.h"
#include "game/ef.h"
#include "platform/physics.h"
#include "player/pointer.h"
#include "support/game_scene_fixture.h"

namespace unveil::testing {
namespace {

// The tests treat the tower as 108 blocks in three rows of 36, so block n stands in row n / 36 and
// row r begins at r * 36. A pop empties the block's slot in ar_obj, so a test that needs the block
// afterwards takes a Ref to it first.
class BlocksTest : public GameSceneTest {
 protected:
  // Follows the slot without a check, so n must be a block that has not been popped.
  box& block(int n) { return *tower().ar_obj[static_cast<size_t>(n)]->get_component<box>(); }
  bool is_trap(int n) { return tower().ar_boxType[static_cast<size_t>(n)] == box::en_type::trap; }
  int traps_in_row(int r) {
    int t = 0;
    for (int c = 0; c < 36; ++c) t += is_trap(r * 36 + c);
    return t;
  }
  // Looks at the tower's direct children only, which is where a lane effect is placed.
  int lane_effects() {
    int n = 0;
    Object* t = tower().object();
    for (size_t i = 0; i < t->child_count(); ++i) n += t->child(i)->get_component<ef>() != nullptr;
    return n;
  }
  /// Rebuilds until some row has exactly `traps` traps; returns that row.
  int find_row_with_traps(int traps) {
    // Trap counts differ between builds, so the search rebuilds up to 200 times and then gives up
    // with -1, which the caller must check.
    for (int i = 0; i < 200; ++i) {
      for (int r = 0; r < 3; ++r)
        if (traps_in_row(r) == traps) return r;
      restage(1);
    }
    return -1;
  }
};

TEST_F(BlocksTest, LastPlainBlockOfARowThrowsItsTrapsWithOneEffect) {
  load();
  int r = find_row_with_traps(2);
  ASSERT_GE(r, 0);
  int score = g().bestScore(), left = tower().leftObjNum;
  // Ends as the highest plain index of the row. This block is held back so that the row still has
  // a plain block while the others go.
  int last_plain = -1;
  for (int c = 0; c < 36; ++c)
    if (!is_trap(r * 36 + c)) last_plain = r * 36 + c;
  for (int c = 0; c < 36; ++c) {
    int n = r * 36 + c;
    if (is_trap(n) || n == last_plain) continue;
    block(n).boxColl->pop();
  }
  EXPECT_EQ(lane_effects(), 0);
  // 34 of the 36 blocks are plain and one is held back, so 33 points so far. The last pop then
  // adds 3, one for itself and one for each trap, which makes the 36 checked below.
  EXPECT_EQ(g().bestScore(), score + 34 - 1);

  // Taken before the last pop, which empties the traps' slots along with its own.
  std::vector<Ref<Object>> traps;
  for (int c = 0; c < 36; ++c)
    if (is_trap(r * 36 + c)) traps.push_back(tower().ar_obj[static_cast<size_t>(r * 36 + c)]);
  // The effect bursts where the blade is: hold it at a row's height, not at the top.
  Object* blade = pointer::instance->object();
  blade->set_position({0.4f, -0.45f, blade->position().z});
  block(last_plain).boxColl->pop();

  EXPECT_EQ(lane_effects(), 1);
  for (size_t i = 0; i < tower().object()->child_count(); ++i) {
    Object* e = tower().object()->child(i);
    if (e->get_component<ef>()) {
      EXPECT_FLOAT_EQ(e->position().y, -0.45f) << "the lane effect stands at the blade's height";
    }
  }
  EXPECT_EQ(g().bestScore(), score + 36);
  EXPECT_EQ(tower().leftObjNum, left - 36);
  for (int c = 0; c < 36; ++c) {
    EXPECT_FALSE(tower().ar_objExist[static_cast<size_t>(r * 36 + c)]);
    EXPECT_FALSE(tower().ar_obj[static_cast<size_t>(r * 36 + c)]);
  }
  // No frame has run since the pop, so the thrown traps have not fallen yet and can still be
  // inspected. With the collider off and the body no longer kinematic, they fall without touching
  // anything.
  for (Ref<Object>& t : traps) {
    EXPECT_EQ(t->parent(), tower().object());  // thrown, but left in the tower's hierarchy
    box* b = t->get_component<box>();
    EXPECT_FALSE(b->boxColl->coll->enabled());
    EXPECT_FALSE(b->boxColl->rigid->is_kinematic());
  }
}

TEST_F(BlocksTest, ATrapCutWhilePlainBlocksRemainPopsItAlone) {
  load();
  int trap = -1;
  for (int n = 0; n < 108 && trap < 0; ++n)
    if (is_trap(n)) trap = n;
  ASSERT_GE(trap, 0);
  int left = tower().leftObjNum, score = g().bestScore();
  // Keeps hold of the block after its slot is emptied, for the parent check at the end.
  Ref<Object> root = tower().ar_obj[static_cast<size_t>(trap)];
  block(trap).boxColl->pop();
  EXPECT_EQ(tower().leftObjNum, left - 1);
  EXPECT_EQ(g().bestScore(), score + 1);
  EXPECT_EQ(lane_effects(), 0);
  EXPECT_EQ(root->parent(), nullptr);  // a cut releases the block from the tower
}

TEST_F(BlocksTest, APlainBlockInARowThatStillHasPlainBlocksMakesNoEffect) {
  load();
  int plain = 0;
  while (is_trap(plain)) ++plain;
  // One plain block gone leaves others in its row, so the row's remaining blocks must still be
  // marked as standing.
  block(plain).boxColl->pop();
  EXPECT_EQ(lane_effects(), 0);
  for (int n = 0; n < 36; ++n)
    if (n != plain) {
      EXPECT_TRUE(tower().ar_objExist[static_cast<size_t>(n)]);
    }
}

TEST_F(BlocksTest, ASecondPopOfTheSameBlockCountsNothing) {
  load();
  Ref<Object> root = tower().ar_obj[40];
  int left = tower().leftObjNum, score = g().bestScore();
  // Sent by name to the block's root. The second message reaches a block that has already left the
  // tower, and must change neither the count nor the score.
  send_message(*root, "pop");
  send_message(*root, "pop");
  EXPECT_EQ(tower().leftObjNum, left - 1);
  EXPECT_EQ(g().bestScore(), score + 1);
}

TEST_F(BlocksTest, PoppingEveryPlainBlockEmptiesTheSubStageAndTheWatchAdvances) {
  load();
  g().setToGame();
  int traps = 0;
  for (int n = 0; n < 108; ++n) {
    // Traps are only counted. The last plain block of a row takes its traps along, so a trap met
    // later in the row may have an empty slot, and block() must not be called on it.
    if (is_trap(n)) {
      ++traps;
      continue;
    }
    block(n).boxColl->pop();
  }
  ASSERT_GT(traps, 0);
  EXPECT_EQ(tower().leftObjNum, 0);
  // The count is already 0, yet the sub-stage moves on only when the next frame looks at it; that
  // frame also builds the next 108 blocks.
  EXPECT_EQ(g().stageSub, 1);
  run_frames(1);
  EXPECT_EQ(g().stageSub, 2);
  EXPECT_EQ(tower().leftObjNum, 108);
}

TEST_F(BlocksTest, ACutBlockFallsAndIsDestroyedOnlyOnceBelowMinusTen) {
  load();
  Ref<Object> root = tower().ar_obj[50];
  Ref<Object> coll = root->get_component<box>()->tr_coll;
  root->get_component<box>()->boxColl->pop();
  EXPECT_FALSE(coll->get_component<Collider>()->enabled());
  float lowest = coll->position().y;
  int frames = 0;
  // The Ref turns empty when the block is destroyed, which ends the loop. The height is read only
  // after checking that, as the collider goes with its block.
  for (; frames < 600 && root; ++frames) {
    run_frames(1);
    if (!root) break;
    lowest = coll->position().y;
    // A block still here after a frame must be at or above the limit, so removal has to come in
    // the same frame that takes it below.
    ASSERT_GE(lowest, boxColl::kRemoveHeight) << "still here below -10 after frame " << frames;
  }
  EXPECT_FALSE(root) << "never removed; lowest " << lowest;
  // The last height seen must be close to -10, which rules out an early removal by the rest or
  // fall-time rule.
  EXPECT_LT(lowest, -8.0f);  // it did fall the whole way
}

TEST_F(BlocksTest, ACutBlockIsThrownBackAndSpunByItsForceAndTorque) {
  load();
  // One block from each row: 50 in the middle one, 3 in the first and 90 in the last.
  for (int n : {50, 3, 90}) {
    box& b = block(n);
    Rigidbody& body = *b.boxColl->rigid;
    b.boxColl->pop();
    ASSERT_FALSE(body.is_kinematic());
    // Exactly one physics step, so the velocities show the throw itself with little time for
    // anything else to act. The step count is checked because with no step they would still be
    // zero.
    World::get().frame(time::kFixedStep);
    ASSERT_EQ(World::get().last_fixed_steps(), 1);
    // Force (-130, 0, -230..-30) and torque (0, -400..-200, 50..250): signs the random part never flips.
    const vec3 v = body.velocity(), w = body.angular_velocity();
    // The sizes of the throw are partly random, so only its directions are checked, with small
    // margins away from zero.
    EXPECT_LT(v.x, -0.1f) << n;
    EXPECT_LT(v.z, -0.01f) << n;
    EXPECT_LT(w.y, -0.1f) << n;
    EXPECT_GT(w.z, 0.01f) << n;
  }
}

TEST_F(BlocksTest, APoppedBlockLyingStillAboveMinusTenGoesAfterASecondOfRest) {
  load();
  Ref<Object> root = tower().ar_obj[50];
  box& b = block(50);
  b.boxColl->pop();
  // Lets the throw act first; stopping the block before this frame would leave its force to set it
  // moving again.
  run_frames(1);
  b.boxColl->rigid->use_gravity = false;
  b.boxColl->rigid->set_velocity({0, 0, 0});
  b.boxColl->rigid->set_angular_velocity({0, 0, 0});
  // Half a unit above the removal height, so only the rest rule can take this block away.
  root->set_position({0, -9.5f, 0});
  // The two runs end 0.1 s before and 0.1 s after the limit, which brackets the moment of removal.
  run_seconds(boxColl::kRestSeconds - 0.1f);
  EXPECT_TRUE(root) << "not yet";
  run_seconds(0.2f);
  EXPECT_FALSE(root) << "a block at rest on the base stays out of play";
}

TEST_F(BlocksTest, APoppedBlockThatNeverLandsGoesAfterItsFallTime) {
  load();
  Ref<Object> root = tower().ar_obj[50];
  box& b = block(50);
  b.boxColl->pop();
  run_frames(1);
  b.boxColl->rigid->use_gravity = false;
  b.boxColl->rigid->set_velocity({0.3f, 0, 0});  // drifting slowly, never still, never below -10
  b.boxColl->rigid->set_angular_velocity({0, 0, 0});
  // The fall time counts from the pop, and the frame already run is part of it; the 0.1 s margin
  // is wide enough to cover that frame.
  run_seconds(boxColl::kFallSeconds - 0.1f);
  EXPECT_TRUE(root);
  run_seconds(0.2f);
  EXPECT_FALSE(root);
}

}  // namespace
}  // namespace unveil::testing
