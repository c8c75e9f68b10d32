// Bodies: kinematic ones follow their objects, dynamic ones carry them; forces, torques and the
// angular speed limit.
#include "physics/physics_fixture.h"
#include "platform/tween.h"

namespace unveil::testing {
namespace {

constexpr float kDt = time::kFixedStep;

TEST_F(PhysicsTest, KinematicBodyFollowsItsParentsTween) {
  // A ring turning a quarter turn brings its block from +x round to -z, where the blade waits.
  make("blade", {.position = {0, 0, -2}, .size = {0.5f, 0.5f, 0.5f}, .trigger = true, .record = true});
  Object* ring = create_object("ring");
  make("block", {.position = {2, 0, 0}, .size = {0.5f, 0.5f, 0.5f}, .parent = ring});
  tween::rotate(*ring, Axis::y, 90, 0.5f, Ease::linear, Space::world);
  simulate(0.3f);
  EXPECT_TRUE(touches().empty()) << "the block is still on its way";
  simulate(0.3f);
  touches().clear();
  uint64_t s = next_step();
  simulate(0.04f);
  EXPECT_EQ(touches(), (std::vector<Touch>{{s, "blade", "block"}, {s + 1, "blade", "block"}}));
}

TEST_F(PhysicsTest, BodyMadeDynamicFallsUnderGravityAndCarriesItsObject) {
  // The block template's shape: the body on the root, the volume and the visual part below it.
  Object* root = make("block", {.position = {0, 5, 0}, .size = {0, 0, 0}});
  root->get_component<BoxCollider>()->set_enabled(false);
  make("coll", {.position = {0, 0.2f, 0}, .size = {0.3f, 0.4f, 0.3f}, .body = false, .parent = root});
  Object* skin = create_object("skin", root);
  skin->set_local_position({0, 0.1f, 0});
  Object* held = make("held", {.position = {3, 5, 0}});

  simulate(0.1f);
  EXPECT_EQ(root->position(), (vec3{0, 5, 0})) << "kinematic: held where its object is";
  for (int i = 1; i <= 3; ++i) {  // carried sideways at 5 m/s, as the turning tower carries its blocks
    root->set_position({0.1f * i, 5, 0});
    simulate(0.02f);
  }
  ASSERT_NEAR(body(root).velocity().x, 5, 1e-3f);

  body(root).set_kinematic(false);
  EXPECT_EQ(body(root).velocity(), vec3{}) << "handed to gravity at rest";
  simulate(1.0f);
  // Semi-implicit Euler: after n steps y = y0 - g·dt²·n(n+1)/2 and v = -g·n·dt.
  int n = 50;
  EXPECT_NEAR(body(root).velocity().y, -9.81f * n * kDt, 1e-3f);
  EXPECT_NEAR(root->position().y, 5 - 9.81f * kDt * kDt * n * (n + 1) / 2, 1e-3f);
  EXPECT_NEAR(root->position().x, 0.3f, 1e-5f);
  EXPECT_NEAR(skin->position().y, root->position().y + 0.1f, 1e-5f);
  EXPECT_NEAR(root->rotation().w, 1, 1e-5f) << "no torque: falls without turning about its centre of mass";
  EXPECT_EQ(held->position(), (vec3{3, 5, 0}));
}

struct ModeCase {
  const char* name;
  ForceMode mode;
  float expected;  ///< velocity along x after one step, for F = 4 N on 2 kg
};
void PrintTo(const ModeCase& c, std::ostream* os) { *os << c.name; }

class ForceModeTest : public PhysicsTest, public ::testing::WithParamInterface<ModeCase> {};

TEST_P(ForceModeTest, ChangesVelocityAsDocumented) {
  // A body with a solid volume is stepped by Bullet's world, one with only a trigger on its own.
  for (bool trigger : {false, true}) {
    Object* o = make("o", {.kinematic = false, .trigger = trigger, .gravity = false});
    body(o).mass = 2;
    simulate(0.02f);
    body(o).add_force({4, 0, 0}, GetParam().mode);
    simulate(0.02f);
    EXPECT_NEAR(body(o).velocity().x, GetParam().expected, 1e-5f) << "trigger only: " << trigger;
    simulate(0.02f);
    EXPECT_NEAR(body(o).velocity().x, GetParam().expected, 1e-5f) << "a continuous force lasts one step";
    destroy(o);
    simulate(0.02f);
  }
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceModeTest,
                         ::testing::Values(ModeCase{"Force", ForceMode::force, 4.0f / 2 * kDt},
                                           ModeCase{"Acceleration", ForceMode::acceleration, 4.0f * kDt},
                                           ModeCase{"Impulse", ForceMode::impulse, 4.0f / 2},
                                           ModeCase{"VelocityChange", ForceMode::velocity_change, 4.0f}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, TorqueIsScaledByTheInertiaOfTheBox) {
  // A 1 x 2 x 3 box of 2 kg: I = m/12 · (2² + 3², 1² + 3², 1² + 2²).
  const vec3 inertia{2.0f / 12 * 13, 2.0f / 12 * 10, 2.0f / 12 * 5};
  struct Case {
    ForceMode mode;
    vec3 expected;
  } cases[] = {
      {ForceMode::force, {kDt / inertia.x, kDt / inertia.y, kDt / inertia.z}},
      {ForceMode::impulse, {1 / inertia.x, 1 / inertia.y, 1 / inertia.z}},
      {ForceMode::acceleration, {kDt, kDt, kDt}},
      {ForceMode::velocity_change, {1, 1, 1}},
  };
  for (const Case& c : cases) {
    Object* o = make("o", {.size = {1, 2, 3}, .kinematic = false, .gravity = false});
    body(o).mass = 2;
    body(o).set_max_angular_velocity(100);
    simulate(0.02f);
    body(o).add_torque({1, 1, 1}, c.mode);
    bool at_once = c.mode == ForceMode::impulse || c.mode == ForceMode::velocity_change;
    if (!at_once) simulate(0.02f);
    vec3 w = body(o).angular_velocity();
    EXPECT_NEAR(w.x, c.expected.x, 1e-4f) << static_cast<int>(c.mode);
    EXPECT_NEAR(w.y, c.expected.y, 1e-4f) << static_cast<int>(c.mode);
    EXPECT_NEAR(w.z, c.expected.z, 1e-4f) << static_cast<int>(c.mode);
    destroy(o);
    simulate(0.02f);
  }
}

TEST_F(PhysicsTest, AngularVelocityIsClampedToTheBodysMaximum) {
  for (float limit : {7.0f, 40.0f}) {
    Object* o = make("o", {.size = {0.2f, 0.2f, 0.2f}, .kinematic = false, .gravity = false});
    if (limit != 7.0f) body(o).set_max_angular_velocity(limit);
    simulate(0.02f);
    body(o).add_torque({0, 300, 150});  // a block's throw: far beyond either limit in one step
    simulate(0.02f);
    EXPECT_NEAR(body(o).angular_velocity().length(), limit, 1e-3f);
    // The limit holds within the step that gave the spin (Bullet itself caps a step's turn near π/4).
    float turned = 2 * std::acos(std::min(1.0f, std::fabs(o->rotation().w)));
    EXPECT_LE(turned, limit * kDt + 1e-4f);
    EXPECT_GE(turned, 0.95f * limit * kDt);
    body(o).set_angular_velocity({0, 0, 2 * limit});
    simulate(0.02f);
    EXPECT_NEAR(body(o).angular_velocity().z, limit, 1e-3f);
    destroy(o);
    simulate(0.02f);
  }
}

// The blade: a dynamic body without gravity that code places and turns back every step.
TEST_F(PhysicsTest, CodePlacingADynamicBodyMovesItAndKeepsItsVelocity) {
  Object* blade = make("blade", {.size = {0.2f, 0.2f, 0.6f}, .kinematic = false, .trigger = true, .gravity = false});
  body(blade).set_velocity({1, 0, 0});
  simulate(0.1f);
  EXPECT_NEAR(blade->position().x, 0.1f, 1e-5f);

  blade->set_position({0, 2, 0});
  body(blade).set_angular_velocity({0, 5, 0});
  simulate(0.02f);
  EXPECT_NEAR(blade->position().x, 0.02f, 1e-5f);
  EXPECT_NEAR(blade->position().y, 2, 1e-5f);
  EXPECT_LT(blade->rotation().w, 0.9999f) << "the spin turned it";

  blade->set_euler_angles({0, 0, 0});
  body(blade).set_angular_velocity({0, 0, 0});
  simulate(0.02f);
  EXPECT_NEAR(blade->rotation().w, 1, 1e-6f) << "the reset rotation stood";
}

TEST_F(PhysicsTest, MovingParentDoesNotDragADynamicBody) {
  // A trap thrown by its row stays in the tower's hierarchy but is moved by the simulation alone.
  Object* tower = create_object("tower");
  Object* trap = make("trap", {.position = {2, 0, 0}, .kinematic = false, .gravity = false, .parent = tower});
  simulate(0.02f);
  tower->set_euler_angles({0, 90, 0});
  tower->set_position({0, 1, 0});
  simulate(0.04f);
  EXPECT_NEAR(trap->position().x, 2, 1e-5f);
  EXPECT_NEAR(trap->position().y, 0, 1e-5f);
  EXPECT_NEAR(trap->position().z, 0, 1e-5f);
}

}  // namespace
}  // namespace unveil::testing
