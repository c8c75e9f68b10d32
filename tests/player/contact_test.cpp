// The blade's contact routine: what it cuts, in which order a cut does its work, the boost from
// traps, the health rule and the jolt.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "blade_fixture.h"
#include "engine/headless/headless_haptics.h"

namespace unveil {
namespace {

using testing::BladeTest;

/// Sees the messages its object receives, and hands each to the test as it arrives.
class MessageProbe : public Behaviour<MessageProbe> {
 public:
  // May stay empty, in which case messages pass unnoticed; tests set it after adding the
  // component.
  std::function<void(std::string_view)> seen;
  bool on_message(std::string_view name) override {
    if (seen) seen(name);
    return false;
  }
};

class ContactTest : public BladeTest {
 protected:
  /// Contacts come only from the test: the blade's own trigger leaves the simulation.
  void start_run(uint64_t seed = 3) {
    // The base call has to come first, since it loads the scene that holds the blade. This version
    // hides the base one rather than overriding it, so it applies only to calls made through
    // ContactTest.
    BladeTest::start_run(seed);
    blade().get_component<BoxCollider>()->set_enabled(false);
  }
  // Moves the sound mark and clears the haptics after the press, so that later checks see only
  // what the contacts cause. A failed ASSERT here leaves press() but not the calling test.
  void press() {
    down();
    ASSERT_TRUE(p().isDown);
    audio_mark = audio.records().size();
    default_haptics().clear();
  }
  Rigidbody& body() { return *blade().get_component<Rigidbody>(); }
  /// A volume that is neither block nor trap, below the blade.
  Collider& wall() {
    // Each call creates another object, so a test that calls this twice has two walls.
    Object* o = create_object("wall");
    o->set_tag("wall");
    o->set_position({0, -0.45f, -3});
    return *o->add_component<BoxCollider>();
  }
};

TEST_F(ContactTest, CutRunsHealthParticlesSoundPopHitHapticInOrder) {
  start_run();
  press();
  Collider* c = block(box::en_type::box);
  ASSERT_NE(c, nullptr);
  const int left = tower().leftObjNum, score = g().bestScore();
  // Starting below 0.7 makes the health step visible: the cut lifts it to 0.7, which the snapshots
  // look for.
  p().hp(0.5f);
  // True only when each cut particle system holds exactly its own emit count, so one late system
  // is enough to fail it.
  auto particles_out = [&] {
    for (size_t i = 0; i < p().pt_cut.size(); ++i)
      if (p().pt_cut[i]->particle_count() != p().pt_emmitCount[i]) return false;
    return true;
  };
  // What had happened when the block heard "pop", and when the tower heard "hit".
  std::vector<std::string> steps;
  // Writes down which effects are already done at the moment of the message. "haptic" is missing
  // from both expected lines, yet one haptic is found afterwards, so it must come after "hit".
  auto snapshot = [&](const char* at) {
    std::string line = at;
    if (p().hp() == 0.7f) line += " health";
    if (particles_out()) line += " particles";
    if (sounds() == std::vector<std::string>{"0"}) line += " sound";
    if (!default_haptics().played().empty()) line += " haptic";
    steps.push_back(line);
  };
  c->object()->add_component<MessageProbe>()->seen = [&](std::string_view n) {
    if (n == "pop") snapshot("pop:");
  };
  tower().object()->add_component<MessageProbe>()->seen = [&](std::string_view n) {
    if (n == "hit") snapshot("hit:");
  };
  p().on_trigger(*c);
  EXPECT_EQ(steps, (std::vector<std::string>{"pop: health particles sound", "hit: health particles sound"}));

  EXPECT_FLOAT_EQ(p().hp(), 0.7f);
  EXPECT_TRUE(particles_out());
  EXPECT_EQ(sounds(), std::vector<std::string>{"0"});
  EXPECT_EQ(tower().leftObjNum, left - 1);
  EXPECT_EQ(g().bestScore(), score + 1);
  EXPECT_FALSE(c->enabled());
  ASSERT_EQ(default_haptics().played().size(), 1u);
  EXPECT_EQ(default_haptics().played()[0], HapticRole::medium_impact);
  // A message that reached nobody would leave such a line in the log.
  for (const std::string& line : log) EXPECT_EQ(line.find("has no receiver"), std::string::npos) << line;
}

struct HealthCase {
  float before, after;
};
class HealthRule : public ContactTest, public ::testing::WithParamInterface<HealthCase> {};

TEST_P(HealthRule, CutRaisesHealth) {
  start_run();
  press();
  p().hp(GetParam().before);
  p().on_trigger(*block(box::en_type::box));
  EXPECT_FLOAT_EQ(p().hp(), GetParam().after);
}
// Below 0.7 a cut lifts health straight to 0.7, so 0 and 0.65 end alike. From 0.7 up it adds 0.01,
// giving 0.71, and the sum stops at 1: 0.995 + 0.01 becomes 1.
INSTANTIATE_TEST_SUITE_P(Cuts, HealthRule,
                         ::testing::Values(HealthCase{0.5f, 0.7f}, HealthCase{0.0f, 0.7f}, HealthCase{0.65f, 0.7f}, HealthCase{0.7f, 0.71f},
                                           HealthCase{0.995f, 1.0f}, HealthCase{1.0f, 1.0f}));

TEST_F(ContactTest, TwentiethTrapCutStartsTheBoostBeforeItsCutSound) {
  start_run();
  restage(1);  // a fresh tower of the seed with enough traps
  run_frames(1);
  g().setToGame();
  run_frames(1);
  ASSERT_GE(standing(box::en_type::trap), 20);
  press();
  std::vector<Collider*> traps;
  // All twenty are collected before the first cut. block() skips standing blocks only, so cutting
  // between the calls would shift what each index means.
  for (int i = 0; i < 20; ++i) traps.push_back(block(box::en_type::trap, i));
  for (int i = 0; i < 19; ++i) p().on_trigger(*traps[i]);
  // Nineteen traps at 5 each make 95, one short of the 100 that starts the boost.
  EXPECT_FLOAT_EQ(pointer::boost_cur(), 95);
  EXPECT_FALSE(pointer::boost_on());
  // From here only the twentieth cut's sounds are counted.
  audio_mark = audio.records().size();
  p().on_trigger(*traps[19]);
  EXPECT_TRUE(pointer::boost_on());
  EXPECT_FLOAT_EQ(pointer::boost_cur(), 100);
  EXPECT_EQ(sounds(), (std::vector<std::string>{"boost", "0"}));
}

TEST_F(ContactTest, BoostedCutsWithTheFingerUpAndTrapsAddNothing) {
  start_run();
  pointer::boost_cur(pointer::boost_max);
  World::get().frame(time::kFixedStep);
  // Read after the frame instead of assuming the maximum. No frame runs between here and the last
  // check, so only the two cuts could change the gauge.
  const float gauge = pointer::boost_cur();
  ASSERT_FALSE(p().isDown);
  const int left = tower().leftObjNum;
  p().on_trigger(*block(box::en_type::trap));
  p().on_trigger(*block(box::en_type::box));
  EXPECT_EQ(tower().leftObjNum, left - 2);
  EXPECT_FLOAT_EQ(pointer::boost_cur(), gauge);
}

TEST_F(ContactTest, FingerUpUnboostedTouchesNothing) {
  start_run();
  const int left = tower().leftObjNum;
  p().on_trigger(*block(box::en_type::box));
  p().on_trigger(*block(box::en_type::trap));
  EXPECT_EQ(tower().leftObjNum, left);
  EXPECT_TRUE(sounds().empty());
  EXPECT_EQ(pointer::boost_cur(), 0);
}

TEST_F(ContactTest, NothingHappensOutsideALiveRun) {
  load();  // main
  blade().get_component<BoxCollider>()->set_enabled(false);
  // Set by hand so that a raised finger cannot be the reason why nothing is cut; only the state of
  // the game is left to stop it.
  p().isDown = true;
  Collider* c = block(box::en_type::box);
  const int left = tower().leftObjNum;
  p().hp(0.5f);
  p().on_trigger(*c);
  p().on_trigger(wall());
  EXPECT_EQ(tower().leftObjNum, left);
  EXPECT_FLOAT_EQ(p().hp(), 0.5f);
  // A torque shows in the angular velocity only after a step, so reading it at once would miss a
  // jolt.
  World::get().frame(time::kFixedStep);
  EXPECT_FLOAT_EQ(body().angular_velocity().length(), 0);

  g().setToGame();
  run_frames(1);
  press();
  // The finger is down and the run was live until this line, so the ended run alone must stop both
  // contacts.
  g().st_play(game::en_play::over);
  p().on_trigger(*c);
  p().on_trigger(wall());
  EXPECT_EQ(tower().leftObjNum, left);
  EXPECT_TRUE(sounds().empty());
  EXPECT_TRUE(default_haptics().played().empty());
}

TEST_F(ContactTest, OtherVolumesOnlyJoltAndTheJoltFollowsTheBladesPlace) {
  start_run();
  press();
  for (int i = 0; i < 10; ++i) drag(10, 0);  // x > 0, height 0: above the wall
  ASSERT_GT(blade().position().x, 0);
  const int left = tower().leftObjNum;
  // Clears any spin left from the drag, so that the signs below come from the jolt alone.
  body().set_angular_velocity({0, 0, 0});
  p().on_trigger(wall());
  EXPECT_EQ(tower().leftObjNum, left);
  EXPECT_TRUE(sounds().empty());
  World::get().frame(time::kFixedStep);  // the torque acts over the next step
  const vec3 w = body().angular_velocity();
  EXPECT_GT(w.x, 0);  // the blade is above the touched object
  EXPECT_LT(w.y, 0);  // opposite to the blade's side
}

TEST_F(ContactTest, NoJoltWhileBoosted) {
  start_run();
  press();
  // No frame follows before the contact, so a full gauge must hold the jolt back at once.
  pointer::boost_cur(pointer::boost_max);
  body().set_angular_velocity({0, 0, 0});
  p().on_trigger(wall());
  World::get().frame(time::kFixedStep);
  EXPECT_FLOAT_EQ(body().angular_velocity().length(), 0);
}

TEST_F(ContactTest, CutsWithinACoolDownGiveOneHaptic) {
  start_run();
  press();
  // Index 0 gives a new block each time, because the one before it no longer stands.
  p().on_trigger(*block(box::en_type::box, 0));
  run_frames(3);  // 0.05 s
  p().on_trigger(*block(box::en_type::box, 0));
  EXPECT_EQ(default_haptics().played().size(), 1u);
  // Seven frames, about 0.117 s, have now passed since the first cut, and the next haptic is
  // allowed; at three frames it was not.
  run_frames(4);
  p().on_trigger(*block(box::en_type::box, 0));
  EXPECT_EQ(default_haptics().played().size(), 2u);
}

}  // namespace
}  // namespace unveil
