/*
 * Checks the arithmetic between local and world placement: reading and setting world values under
 * a turned and scaled parent, turning about an object's own axes, and leaving a parent without
 * moving. Expected values are worked out by hand for simple angles or taken from the object before
 * the change. Rotations are mostly compared by what they do to a direction, since different angles
 * can describe the same turn. The last test covers child order and the two kinds of name search.
 */
#include "core_fixture.h"

namespace unveil::testing {
namespace {

void expect_near(vec3 a, vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

TEST_F(CoreTest, WorldValuesFollowTheParentChain) {
  Object* tower = create_object("tower");
  tower->set_position({0, 1, 0});
  tower->set_euler_angles({0, 90, 0});
  tower->set_local_scale({2, 2, 2});
  Object* block = create_object("block", tower);
  block->set_local_position({1, 0, 0});
  // Turning +90 about y carries local +x to world -z.
  expect_near(block->position(), {0, 1, -2});
  // Setting a world position undoes the parent's placement: the height above the tower is 3 - 1 =
  // 2, and its scale of 2 makes that 1 locally. The turn about y leaves this point on the axis.
  block->set_position({0, 3, 0});
  expect_near(block->local_position(), {0, 1, 0});
  // The local angle is 30 - 90 = -60, which reads back as 300 because angles are given from 0 to
  // 360.
  block->set_euler_angles({0, 30, 0});
  expect_near(block->local_euler_angles(), {0, 300, 0});
  expect_near(block->euler_angles(), {0, 30, 0});
  expect_near(block->lossy_scale(), {2, 2, 2});
}

TEST_F(CoreTest, EulerAnglesRoundTrip) {
  Object* o = create_object("o");
  for (vec3 e : {vec3{0, 10, 0}, vec3{30, 0, 0}, vec3{0, 0, 270}, vec3{20, 200, 45}}) {
    o->set_local_euler_angles(e);
    // Angles read back may differ from those set and still mean the same rotation, so both are
    // applied to a vector. It has three unequal parts, so it lies on none of the axes and shows a
    // turn about any of them.
    expect_near(quat::euler(o->local_euler_angles()) * vec3{0.3f, 0.5f, 0.7f}, quat::euler(e) * vec3{0.3f, 0.5f, 0.7f});
  }
}

TEST_F(CoreTest, RotateTurnsAboutOwnAxesAndAxesFollow) {
  Object* o = create_object("o");
  o->set_euler_angles({0, 90, 0});
  expect_near(o->forward(), {1, 0, 0});
  expect_near(o->right(), {0, 0, -1});
  // Forward swings from +x down to -y, and up swings to where forward was, +x. A turn about the
  // world x axis would have left forward unchanged.
  o->rotate({90, 0, 0});  // pitch about its own right axis, which is world -z now
  expect_near(o->forward(), {0, -1, 0});
  expect_near(o->up(), {1, 0, 0});
}

TEST_F(CoreTest, DetachKeepsTheWorldPose) {
  Object* tower = create_object("tower");
  tower->set_position({0, 2, 0});
  tower->set_euler_angles({0, 45, 0});
  Object* block = create_object("block", tower);
  block->set_local_position({1, 0, 0});
  block->set_local_euler_angles({0, 10, 0});
  // The pose is taken while the block still hangs under the tower, because the tower's offset and
  // turn stop applying after the detach.
  vec3 wp = block->position();
  vec3 fwd = block->forward();
  block->detach();
  EXPECT_EQ(block->parent(), nullptr);
  EXPECT_EQ(tower->child_count(), 0u);
  expect_near(block->position(), wp);
  expect_near(block->forward(), fwd);
  // Without a parent, local and world position are the same, so the local value has to be
  // rewritten to hold the old world position.
  expect_near(block->local_position(), wp);
  auto roots = scene_roots();
  EXPECT_NE(std::find(roots.begin(), roots.end(), block), roots.end());
}

TEST_F(CoreTest, ChildrenKeepOrderAndFindReturnsTheFirstOfEqualNames) {
  Object* root = create_object("root");
  Object* a = create_object("same", root);
  Object* b = create_object("same", root);
  create_object("other", root);
  EXPECT_EQ(root->child(0), a);
  EXPECT_EQ(root->child(1), b);
  EXPECT_EQ(root->find_child("same"), a);
  // Switching off the first of the two equal names separates the searches: looking among children
  // still gives a, while the scene search moves on to b.
  a->set_active(false);
  EXPECT_EQ(root->find_child("same"), a) << "inactive children are found too";
  EXPECT_EQ(find_object("same"), b) << "scene search skips inactive objects";
  EXPECT_EQ(root->find_child("Same"), nullptr);
}

}  // namespace
}  // namespace unveil::testing
