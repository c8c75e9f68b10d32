// Kinematic bodies that stand still under a turning parent (the ring under its tower) are simulated
// together: their contacts must still follow the parent, and a body that leaves falls on its own.
#include "physics_fixture.h"

namespace unveil::testing {
namespace {

class CarriedTest : public PhysicsTest {
 protected:
  /// A ring (no body) with blocks at local +x and -x, and a trigger blade at world +z.
  void SetUp() override {
    PhysicsTest::SetUp();
    ring = create_object("ring");
    east = make("east", {.position = {2, 0, 0}, .size = {0.5f, 0.5f, 0.5f}, .parent = ring, .record = true});
    west = make("west", {.position = {-2, 0, 0}, .size = {0.5f, 0.5f, 0.5f}, .parent = ring, .record = true});
    make("blade", {.position = {0, 0, 2}, .size = {0.5f, 0.5f, 0.5f}, .trigger = true});
  }
  /// Who touched the blade in the last step.
  std::vector<std::string> touching() {
    touches().clear();
    simulate(time::kFixedStep);
    std::vector<std::string> out;
    for (const Touch& t : touches()) out.push_back(t.self);
    std::sort(out.begin(), out.end());
    return out;
  }
  Object* ring = nullptr;
  Object* east = nullptr;
  Object* west = nullptr;
};

TEST_F(CarriedTest, ContactsFollowTheParentAsItTurns) {
  EXPECT_TRUE(touching().empty());
  // +90 about y carries local -x to world +z, where the blade is.
  ring->set_euler_angles({0, 90, 0});
  EXPECT_EQ(touching(), std::vector<std::string>{"west"});
  ring->set_euler_angles({0, 270, 0});
  EXPECT_EQ(touching(), std::vector<std::string>{"east"});
  ring->set_position({0, 5, 0});
  EXPECT_TRUE(touching().empty()) << "the ring rose away from the blade";
}

TEST_F(CarriedTest, ABlockMovedByCodeIsTouchedAtItsNewPlace) {
  west->set_local_position({0, 0, 2});
  EXPECT_EQ(touching(), std::vector<std::string>{"west"});
  west->set_local_position({-2, 0, 0});
  EXPECT_TRUE(touching().empty());
}

TEST_F(CarriedTest, ABlockThatLeavesFallsAndTheOthersStillTurn) {
  ring->set_euler_angles({0, 90, 0});
  ASSERT_EQ(touching(), std::vector<std::string>{"west"});
  west->detach();
  body(west).set_kinematic(false);
  simulate(1.0f);
  EXPECT_LT(west->position().y, -3.0f) << "a dynamic body falls under gravity";
  ring->set_euler_angles({0, 270, 0});
  EXPECT_EQ(touching(), std::vector<std::string>{"east"});
  EXPECT_NEAR(east->position().z, 2.0f, 1e-4f);
}

}  // namespace
}  // namespace unveil::testing
