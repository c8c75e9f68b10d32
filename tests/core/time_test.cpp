/*
 * Steps a small world frame by frame with chosen frame lengths and time scales, then checks what
 * components, sequences, delayed calls and tweens made of that time. The tests create objects in
 * the fixture's world, advance it with frames() and read back logs, counters or positions. The
 * time scale is shared state, so it is set before the frames it should affect. Frame counts sit
 * right at a wait's end or well past it, which shows both that nothing fires early and that it
 * does fire.
 */
#include "core_fixture.h"
#include "platform/clock.h"
#include "platform/tween.h"

namespace unveil::testing {
namespace {

// One row of the table. expected_steps is the total over all the frames, not per frame: 60 frames
// of 1/60 s at scale 0.5 make 0.5 s of game time, which holds 25 steps of 0.02 s.
struct FixedSteps {
  float frame_seconds;
  float scale;
  int frames;
  int expected_steps;
};

class FixedStepTable : public CoreTest, public ::testing::WithParamInterface<FixedSteps> {};

TEST_P(FixedStepTable, StepsPerFrame) {
  const FixedSteps& c = GetParam();
  create_object("o")->add_component<Recorder>("o");
  // A frame of zero length gets the recorder started without adding time to the fixed-step clock.
  // Clearing the journal afterwards leaves just the entries of the measured frames.
  frames(1, 0);  // start
  journal().clear();
  time::set_time_scale(c.scale);
  frames(c.frames, c.frame_seconds);
  EXPECT_EQ(static_cast<int>(only(".fixed").size()), c.expected_steps);
}

// The remainder of a frame has to carry over: two frames of 0.05 s hold 2.5 steps each, and
// dropping the half step would give 4 instead of 5. In the last row 2 s is cut to 1/3 s, which
// holds 16 whole steps (16.67) rather than 100.
INSTANTIATE_TEST_SUITE_P(Table, FixedStepTable,
                         ::testing::Values(FixedSteps{1.0f / 60, 1, 60, 50},   // 1 s at 60 Hz
                                           FixedSteps{1.0f / 30, 1, 30, 50},   // 1 s at 30 Hz
                                           FixedSteps{0.02f, 1, 10, 10},       // one per frame
                                           FixedSteps{0.05f, 1, 2, 5},         // 2.5, then 2.5 -> 5
                                           FixedSteps{1.0f / 60, 0, 60, 0},    // paused: none
                                           FixedSteps{1.0f / 60, 0.5f, 60, 25},
                                           FixedSteps{1.0f / 60, 3, 60, 150},  // boosted clock
                                           FixedSteps{2.0f, 1, 1, 16}));       // a hitch is capped at 1/3 s

// delta_time() answers by the callback it is read in: the scaled frame length in update (0.04 s *
// 0.5 = 0.02 s), and the fixed step in fixed_update.
TEST_F(CoreTest, DeltaTimeIsScaledAndFixedStepKnown) {
  struct Probe : Behaviour<Probe> {
    // Starting at -1 tells a callback that never ran from one that read a delta of 0, which the
    // paused frame below expects.
    float seen_update = -1, seen_fixed = -1;
    void update() override { seen_update = time::delta_time(); }
    void fixed_update() override { seen_fixed = time::delta_time(); }
  };
  auto* p = create_object("p")->add_component<Probe>();
  time::set_time_scale(0.5f);
  frames(4, 0.04f);
  EXPECT_FLOAT_EQ(p->seen_update, 0.02f);
  EXPECT_FLOAT_EQ(p->seen_fixed, 0.02f);
  EXPECT_FLOAT_EQ(time::fixed_delta_time(), 0.02f);
  time::set_time_scale(0);
  frames(1);
  EXPECT_FLOAT_EQ(p->seen_update, 0.0f) << "update still runs, with a delta of 0";
}

// The log's length tells how far the routine got: 1 while it waits for the half second, 2 until
// the end of that frame, 3 during the last second, 4 when done. Each enable starts a new run that
// appends to the same log.
struct Waiter : Behaviour<Waiter> {
  std::vector<std::string> log;
  Sequence co_run() {
    log.push_back("begin");
    co_await wait_seconds{0.5f};
    log.push_back("half");
    // This wait ends within the frame that logged "half", so "half" and "eof" come from one frame
    // with the render between them.
    co_await end_of_frame{};
    log.push_back("eof");
    co_await wait_seconds{1.0f};
    log.push_back("end");
  }
  void on_enable() override { start_sequence(co_run()); }
};

TEST_F(CoreTest, SequenceWaitsGameTimeAndEndOfFrame) {
  bool rendered = false;
  Waiter* w = create_object("w")->add_component<Waiter>();
  World::get().hooks().render.add([&] { rendered = true; });
  EXPECT_EQ(w->log, std::vector<std::string>{"begin"}) << "runs at once until its first wait";
  // The half-second wait is still one frame short here; the single frame run below completes it.
  frames(29);
  EXPECT_EQ(w->log.size(), 1u);
  // Reset so that the later check proves the render of that one frame, not of an earlier one.
  rendered = false;
  World::get().hooks().render.clear();
  World::get().hooks().render.add([&] {
    rendered = true;
    EXPECT_EQ(w->log.back(), "half") << "end-of-frame waits resume after the render";
  });
  frames(1);
  // The hook has to go before more frames run: its check expects "half" last in the log, which by
  // now ends with "eof". It also refers to this test's locals.
  World::get().hooks().render.clear();
  EXPECT_TRUE(rendered);
  EXPECT_EQ(w->log, (std::vector<std::string>{"begin", "half", "eof"}));
  EXPECT_EQ(World::get().running_sequence_count(), 1u);
  frames(60);
  EXPECT_EQ(w->log.back(), "end");
  EXPECT_EQ(World::get().running_sequence_count(), 0u);
}

TEST_F(CoreTest, SequenceFreezesAtTimeScaleZero) {
  Waiter* w = create_object("w")->add_component<Waiter>();
  time::set_time_scale(0);
  // Ten times the frames the first wait needs at scale 1, so any leak of real time into it would
  // show.
  frames(300);
  EXPECT_EQ(w->log.size(), 1u);
  time::set_time_scale(1);
  frames(31);
  EXPECT_EQ(w->log.size(), 3u);
}

TEST_F(CoreTest, SequenceEndsWhenItsComponentIsDisabledOrDestroyed) {
  Object* o = create_object("w");
  Waiter* w = o->add_component<Waiter>();
  // Disabling ends the routine at once: the count drops before another frame runs.
  w->set_enabled(false);
  EXPECT_EQ(World::get().running_sequence_count(), 0u);
  frames(60);
  EXPECT_EQ(w->log.size(), 1u);
  w->set_enabled(true);  // a fresh run from on_enable
  // The second entry is the new run's own "begin"; the old run did not pick up where it stopped.
  EXPECT_EQ(w->log.size(), 2u);
  EXPECT_EQ(World::get().running_sequence_count(), 1u);
  destroy(o);
  frames(1);
  EXPECT_EQ(World::get().running_sequence_count(), 0u);
  frames(120);  // nothing resumes a destroyed component's routine
}

// A routine that switches off its own object still runs on to its next co_await and ends there, so
// `after` reaches 1 and never 2.
TEST_F(CoreTest, SequenceStoppingItsOwnerMidRunIsSafe) {
  struct SelfStop : Behaviour<SelfStop> {
    int after = 0;
    Sequence co_run() {
      co_await next_frame{};
      object()->set_active(false);  // ends this very routine
      ++after;
      co_await next_frame{};
      ++after;
    }
    void start() override { start_sequence(co_run()); }
  };
  auto* s = create_object("s")->add_component<SelfStop>();
  frames(5);
  EXPECT_EQ(s->after, 1);
  EXPECT_EQ(World::get().running_sequence_count(), 0u);
}

TEST_F(CoreTest, DelayedCallsByNameCountGameTime) {
  struct Retry : Behaviour<Retry> {
    int calls = 0;
    // Delayed calls arrive here by name. Returning false means the name is unknown, and the last
    // step of this test expects that to record one error.
    bool on_message(std::string_view n) override {
      if (n != "load") return false;
      ++calls;
      return true;
    }
  };
  auto* r = create_object("r")->add_component<Retry>();
  r->invoke("load", 1.0f);
  EXPECT_TRUE(r->is_invoking("load"));
  frames(59);
  EXPECT_EQ(r->calls, 0);
  // Paused frames must not count: 59 frames before the pause and one after it make up the full
  // second, whatever ran in between.
  time::set_time_scale(0);
  frames(100);
  EXPECT_EQ(r->calls, 0);
  time::set_time_scale(1);
  frames(1);
  EXPECT_EQ(r->calls, 1);
  r->invoke("load", 0.5f);
  r->cancel_invoke("load");
  frames(60);
  EXPECT_EQ(r->calls, 1);
  r->invoke("nothing", 0);
  frames(1);
  EXPECT_EQ(errors.size(), 1u);
}

TEST_F(CoreTest, TweenMovesWithEasingAndANewOneReplacesTheOld) {
  Object* tower = create_object("tower");
  tower->set_position({0, 5, 0});
  bool first_done = false;
  tween::move(*tower, Axis::y, 2.0f, 0.5f, Ease::in_out_cubic, Space::world, [&] { first_done = true; });
  frames(15);  // 0.25 s: half way in time, half way in value for in-out cubic
  EXPECT_NEAR(tower->position().y, 3.5f, 1e-3);
  // The second move on the same axis starts from the height reached, 3.5, and goes to 0 in its own
  // 30 frames.
  tween::move(*tower, Axis::y, 0.0f, 0.5f, Ease::in_out_cubic, Space::world);
  frames(30);
  EXPECT_NEAR(tower->position().y, 0.0f, 1e-4);
  EXPECT_FALSE(first_done) << "the replaced tween never completes";
  // A rotation tween is a different kind: it runs beside a move.
  tween::move(*tower, Axis::x, 1.0f, 0.5f, Ease::linear, Space::local);
  tween::rotate(*tower, Axis::z, -90.0f, 0.5f, Ease::linear, Space::local);
  time::set_time_scale(0);
  frames(30);
  EXPECT_NEAR(tower->position().x, 0.0f, 1e-5) << "tweens stand still at time scale 0";
  time::set_time_scale(1);
  frames(30);
  EXPECT_NEAR(tower->position().x, 1.0f, 1e-4);
  // A turn of -90 degrees reads back as 270, the same angle counted from 0 up to 360.
  EXPECT_NEAR(tower->local_euler_angles().z, 270.0f, 1e-2);
}

TEST(Ease, CurvesMeetTheirEnds) {
  for (Ease e : {Ease::linear, Ease::in_cubic, Ease::out_cubic, Ease::in_out_cubic, Ease::in_out_sine, Ease::out_back}) {
    EXPECT_NEAR(ease(e, 0), 0, 1e-6);
    EXPECT_NEAR(ease(e, 1), 1, 1e-6);
  }
  // The first half of the curve is 4t^3, so 0.25 gives 4 * 0.015625 = 0.0625. The second half
  // mirrors it: 1 - 0.0625 = 0.9375 at 0.75.
  EXPECT_NEAR(ease(Ease::in_out_cubic, 0.25f), 0.0625f, 1e-6);
  EXPECT_NEAR(ease(Ease::in_out_cubic, 0.75f), 0.9375f, 1e-6);
}

}  // namespace
}  // namespace unveil::testing
