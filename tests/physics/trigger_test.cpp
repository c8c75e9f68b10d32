// Trigger contacts: when they are reported, to whom, and what switching a volume off does.
#include <algorithm>
#include <functional>

#include "physics/physics_fixture.h"

namespace unveil::testing {
namespace {

// Keeps the journal's order and its repeats: a contact that lasts two steps gives the same name
// twice. Callers can therefore count steps by the size, or sort the names before comparing them.
std::vector<std::string> heard_by(const std::string& self) {
  std::vector<std::string> out;
  for (auto& t : touches())
    if (t.self == self) out.push_back(t.other);
  return out;
}

TEST_F(PhysicsTest, ContactIsReportedWhenItBeginsAndAtEveryStepWhileItLasts) {
  make("blade", {.position = {0, 0, 0}, .size = {0.5f, 0.5f, 0.5f}, .trigger = true, .record = true});
  Object* block = make("block", {.position = {3, 0, 0}, .record = true});
  simulate(0.1f);
  EXPECT_TRUE(touches().empty());

  // Even read as full edges, the two sizes reach 0.25 + 0.5 = 0.75 from their centres, so boxes
  // 0.5 apart overlap, while 3 apart they did not.
  block->set_position({0.5f, 0, 0});
  // Read before simulate(), because the recorder stamps each touch with the frame count and the
  // first frame to come carries this number.
  uint64_t s = next_step();
  simulate(0.06f);
  std::vector<Touch> want;
  // 0.06 s is three steps, so k runs over s, s + 1 and s + 2. Both objects carry a recorder, which
  // makes six entries, and comparing whole vectors also fixes their order: the blade hears first.
  for (uint64_t k = s; k < s + 3; ++k) {
    want.push_back({k, "blade", "block"});
    want.push_back({k, "block", "blade"});
  }
  EXPECT_EQ(touches(), want);

  // Without this the six entries above would still be in the journal and the emptiness check would
  // fail.
  touches().clear();
  box(block).set_enabled(false);
  simulate(0.1f);
  EXPECT_TRUE(touches().empty()) << "a switched-off volume reports nothing";

  // The block has not moved, so switching its volume on again must be enough to bring the contact
  // back in the very next step.
  box(block).set_enabled(true);
  s = next_step();
  simulate(0.02f);
  EXPECT_EQ(touches(), (std::vector<Touch>{{s, "blade", "block"}, {s, "block", "blade"}}));
}

struct SwitchOff {
  const char* name;
  std::function<void(Object* blade, Object* block)> act;
  // Multiplied by 0.02 s in the test: 0 simulates nothing more, 1 lets one further frame pass
  // before silence is demanded.
  int steps_still_reported;  ///< destruction waits for the end of the frame
};
// GoogleTest finds this by argument-dependent lookup when it prints a parameter, so it has to stay
// in the namespace of SwitchOff.
void PrintTo(const SwitchOff& c, std::ostream* os) { *os << c.name; }

class SwitchOffTest : public PhysicsTest, public ::testing::WithParamInterface<SwitchOff> {};

TEST_P(SwitchOffTest, EndsTheContact) {
  Object* blade = make("blade", {.size = {0.5f, 0.5f, 0.5f}, .trigger = true, .record = true});
  Object* block = make("block", {.position = {0.5f, 0, 0}});
  simulate(0.04f);
  // Proves there was a contact to end; otherwise the silence below would mean nothing. Only the
  // blade records here, so two steps give two entries.
  ASSERT_EQ(heard_by("blade").size(), 2u);

  GetParam().act(blade, block);
  touches().clear();
  // Touches of the steps still allowed are run and thrown away, and only then must five whole
  // steps stay silent.
  simulate(0.02f * GetParam().steps_still_reported);
  touches().clear();
  simulate(0.1f);
  EXPECT_TRUE(touches().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Volumes, SwitchOffTest,
    ::testing::Values(
        SwitchOff{"BlockColliderDisabled", [](Object*, Object* b) { b->get_component<BoxCollider>()->set_enabled(false); }, 0},
        SwitchOff{"BlockObjectInactive", [](Object*, Object* b) { b->set_active(false); }, 0},
        SwitchOff{"BlockDestroyed", [](Object*, Object* b) { destroy(b); }, 1},
        SwitchOff{"BladeTriggerDisabled", [](Object* t, Object*) { t->get_component<BoxCollider>()->set_enabled(false); }, 0},
        SwitchOff{"BlockMovedAway", [](Object*, Object* b) { b->set_position({5, 0, 0}); }, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A kinematic trigger must see kinematic boxes: with Bullet's default filter both would sit in the
// static group and never pair. The game's blade is a dynamic body without gravity; blocks are
// kinematic until they pop.
struct BladeKind {
  const char* name;
  bool body, kinematic;
  std::vector<std::string> touched;  ///< sorted
};
void PrintTo(const BladeKind& c, std::ostream* os) { *os << c.name; }

class BladeKindTest : public PhysicsTest, public ::testing::WithParamInterface<BladeKind> {};

TEST_P(BladeKindTest, TriggerTouchesTheVolumesItShould) {
  const BladeKind& k = GetParam();
  // Gravity is off so that a dynamic blade stays where it was put.
  make("blade", {.size = {2, 2, 2}, .body = k.body, .kinematic = k.kinematic, .trigger = true, .gravity = false,
                 .record = true});
  make("kinematic", {.position = {0.8f, 0, 0}, .size = {0.5f, 0.5f, 0.5f}});
  make("dynamic", {.position = {-0.8f, 0, 0}, .size = {0.5f, 0.5f, 0.5f}, .kinematic = false, .gravity = false});
  make("static", {.position = {0, 0.8f, 0}, .size = {0.5f, 0.5f, 0.5f}, .body = false});
  // Exactly one step: a second would put each name into heard_by() twice and break the comparison.
  simulate(0.02f);
  std::vector<std::string> got = heard_by("blade");
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, k.touched);
}

// Without a Rigidbody the blade misses "static", which has none either: a pair needs a body on at
// least one side. make() ignores the kinematic flag when body is false.
INSTANTIATE_TEST_SUITE_P(
    Blades, BladeKindTest,
    ::testing::Values(BladeKind{"Kinematic", true, true, {"dynamic", "kinematic", "static"}},
                      BladeKind{"DynamicWithoutGravity", true, false, {"dynamic", "kinematic", "static"}},
                      BladeKind{"WithoutBody", false, false, {"dynamic", "kinematic"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PhysicsTest, LayersThatDoNotCollideDoNotTouch) {
  Object* blade = make("blade", {.size = {0.5f, 0.5f, 0.5f}, .trigger = true, .record = true});
  Object* block = make("block", {.position = {0.5f, 0, 0}});
  blade->set_layer(3);
  block->set_layer(5);
  physics::set_layer_collision(3, 5, false);
  simulate(0.06f);
  EXPECT_TRUE(touches().empty());

  // The layers are given in the opposite order to the call above, so the rule must hold for the
  // pair either way round. Nothing moves, yet the overlap has to be reported in the next step.
  physics::set_layer_collision(5, 3, true);
  uint64_t s = next_step();
  simulate(0.02f);
  EXPECT_EQ(touches(), (std::vector<Touch>{{s, "blade", "block"}}));

  // The volumes are in contact when the layer changes, so a pair already accepted has to be
  // dropped.
  block->set_layer(4);
  physics::set_layer_collision(3, 4, false);
  touches().clear();
  simulate(0.04f);
  EXPECT_TRUE(touches().empty()) << "a volume that changes layer is filtered again";
}

// What the blade does on a cut: switch the touched volume off and destroy its object at once.
class Cutter : public Behaviour<Cutter> {
 public:
  // Not owned, and used without a null check, so a test must set it before the first contact.
  std::vector<std::string>* cuts = nullptr;
  bool switch_self_off = false;
  void on_trigger(Collider& other) override {
    cuts->push_back(other.object()->name());
    if (switch_self_off) object()->get_component<BoxCollider>()->set_enabled(false);
    // Destruction waits for the end of the frame, so the volume is switched off first to end its
    // contacts at once.
    other.set_enabled(false);
    destroy(other.object());
  }
};

TEST_F(PhysicsTest, TwoBlocksTouchedInOneStepAreEachCutOnce) {
  std::vector<std::string> cuts;
  Object* blade = make("blade", {.size = {1, 1, 1}, .trigger = true});
  blade->add_component<Cutter>()->cuts = &cuts;
  Object* a = make("a", {.position = {0.6f, 0, 0}, .size = {0.5f, 0.5f, 0.5f}, .record = true});
  Object* b = make("b", {.position = {-0.6f, 0, 0}, .size = {0.5f, 0.5f, 0.5f}, .record = true});
  // A Ref turns false once its object is destroyed, which the plain pointers cannot show.
  Ref<Object> ra(a), rb(b);
  simulate(0.1f);
  std::sort(cuts.begin(), cuts.end());
  EXPECT_EQ(cuts, (std::vector<std::string>{"a", "b"}));
  EXPECT_TRUE(touches().empty()) << "a block switched off by the cut hears nothing of it";
  EXPECT_FALSE(ra);
  EXPECT_FALSE(rb);
}

TEST_F(PhysicsTest, TriggerSwitchedOffMidDispatchHearsNoMoreContacts) {
  std::vector<std::string> cuts;
  Object* blade = make("blade", {.size = {1, 1, 1}, .trigger = true});
  auto* cutter = blade->add_component<Cutter>();
  cutter->cuts = &cuts;
  cutter->switch_self_off = true;
  make("a", {.position = {0.6f, 0, 0}, .size = {0.5f, 0.5f, 0.5f}});
  make("b", {.position = {-0.6f, 0, 0}, .size = {0.5f, 0.5f, 0.5f}});
  simulate(0.1f);
  // Only the number is checked, since either block may be met first.
  EXPECT_EQ(cuts.size(), 1u);
}

}  // namespace
}  // namespace unveil::testing
