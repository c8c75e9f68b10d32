// World placements are cached: every read must still see the latest change of the object or of
// any ancestor, and only classes with per-step work are called in that step.
#include <functional>

#include "core_fixture.h"

namespace unveil::testing {
namespace {

// Takes p in o's own space and applies each local transform from o up to the root, innermost
// first. A null o returns p unchanged, as an object without a parent needs.
vec3 composed(const Object* o, vec3 p) {
  // The chain composed afresh, for comparison with the cached value.
  for (; o; o = o->parent()) p = mat4::trs(o->local_position(), o->local_rotation(), o->local_scale()).transform_point(p);
  return p;
}

void expect_near(vec3 a, vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST_F(CoreTest, CachedWorldValuesSeeEveryChangeAboveThem) {
  Object* tower = create_object("tower");
  Object* block = create_object("block", tower);
  Object* coll = create_object("coll", block);
  block->set_local_position({1, 0, 0});
  coll->set_local_position({0, 0.5f, 0});
  // The changes build on each other: each runs on the state the earlier ones left, so the later
  // checks cover a turned and unevenly scaled tower. The last two take the block out of the chain
  // and put it back, which changes coll's ancestors without touching coll itself.
  const std::vector<std::function<void()>> changes = {
      [&] { tower->set_position({0, 2, 0}); },
      [&] { tower->rotate({0, 30, 0}); },
      [&] { tower->set_local_scale({2, 1, 2}); },
      [&] { block->set_local_euler_angles({0, 0, 90}); },
      [&] { tower->set_local_rotation(quat::euler({10, 0, 0})); },
      [&] { block->set_parent(nullptr, false); },
      [&] { block->set_parent(tower, false); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    (void)coll->position();  // cached before the change
    (void)coll->rotation();
    changes[i]();
    SCOPED_TRACE("change " + std::to_string(i));
    // coll's origin in the block's space is its local position, so the walk can start at the
    // block.
    expect_near(coll->position(), composed(block, coll->local_position()));
    expect_near(coll->local_to_world().transform_point({1, 1, 1}), composed(coll, {1, 1, 1}));
    quat want = coll->local_rotation();
    // A parent's rotation goes on the left because it acts after the child's.
    for (Object* p = block; p; p = p->parent()) want = p->local_rotation() * want;
    // Turning a vector compares what the rotations do; q and -q are the same rotation but differ
    // in their components.
    expect_near(coll->rotation() * vec3{0, 0, 1}, want * vec3{0, 0, 1});
  }
}

class Quiet : public Behaviour<Quiet> {};
// Derives from Recorder without naming itself to Behaviour, so its phases must come from what
// Recorder overrides.
class Loud : public Recorder {};
class OnlyFixed : public Behaviour<OnlyFixed> {
 public:
  // The body is empty on purpose: overriding the method is what puts the class in the fixed step's
  // list.
  void fixed_update() override {}
};

TEST_F(CoreTest, OnlyClassesWithStepWorkAreInThatStepsList) {
  Quiet q;
  OnlyFixed f;
  Recorder r;
  Loud l;
  EXPECT_EQ(q.phases(), 0u);
  EXPECT_EQ(f.phases(), unsigned(Component::kFixedUpdatePhase));
  EXPECT_EQ(r.phases(), unsigned(Component::kUpdatePhase | Component::kFixedUpdatePhase));
  EXPECT_EQ(l.phases(), r.phases()) << "a class that adds nothing keeps its base's work";
  Object* o = create_object("o");
  o->add_component<Quiet>();
  o->add_component<Recorder>("loud");
  // A frame as long as one fixed step runs that step once, so two frames give two entries of each
  // kind.
  frames(2, time::kFixedStep);
  EXPECT_EQ(only(".update"), (std::vector<std::string>{"loud.update", "loud.update"}));
  EXPECT_EQ(only(".fixed"), (std::vector<std::string>{"loud.fixed", "loud.fixed"}));
}

}  // namespace
}  // namespace unveil::testing
