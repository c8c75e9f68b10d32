/*
 * Pins down when components wake, start, update, go off and die, and what a scene change does to
 * them. Most tests build a few objects with Recorder components, cause one change or run some
 * frames, and compare the journal with the exact expected order. Changes of the active flag show
 * in the journal at once, while destruction and ordinary scene loads wait for the end of the
 * frame. Where setup writes entries of its own, the journal is cleared before the step under test.
 */
#include "core_fixture.h"

namespace unveil::testing {
namespace {

using Strings = std::vector<std::string>;

TEST_F(CoreTest, LoadedSceneWakesEveryComponentBeforeAnyStart) {
  scenes::register_scene("t", [] {
    Object* a = create_object("a");
    a->add_component<Recorder>("a");
    Object* b = create_object("b", a);
    b->add_component<Recorder>("b");
    create_object("c")->add_component<Recorder>("c");
  });
  scenes::load_scene_now("t");
  // Each component is woken and enabled before the next one is touched, parent before child and
  // then the next root. No start appears yet, because starts wait for the first frame.
  EXPECT_EQ(journal(), (Strings{"a.awake", "a.enable", "b.awake", "b.enable", "c.awake", "c.enable"}));
  frames(1);
  EXPECT_EQ(only(".start"), (Strings{"a.start", "b.start", "c.start"}));
  // start precedes the first update of each component
  auto& j = journal();
  // The last start is compared with the first update, so no update may slip in between two starts.
  EXPECT_LT(std::find(j.begin(), j.end(), "c.start") - j.begin(), std::find(j.begin(), j.end(), "a.update") - j.begin());
}

TEST_F(CoreTest, SetActiveRunsStepsSynchronouslyAndOnlyOnChange) {
  Object* parent = create_object("p");
  parent->add_component<Recorder>("p");
  Object* child = create_object("c", parent);
  child->add_component<Recorder>("c");
  journal().clear();

  parent->set_active(false);
  EXPECT_EQ(journal(), (Strings{"p.disable", "c.disable"}));
  EXPECT_FALSE(child->active_in_hierarchy());
  // The child keeps its own flag while its parent is off; only the combined state turns false.
  // That is why switching the parent on again brings the child back.
  EXPECT_TRUE(child->active_self());

  journal().clear();
  parent->set_active(false);  // same value: nothing
  EXPECT_TRUE(journal().empty());

  parent->set_active(true);
  EXPECT_EQ(journal(), (Strings{"p.enable", "c.enable"}));

  journal().clear();
  child->set_active(false);
  parent->set_active(false);
  parent->set_active(true);  // the child stays off by its own flag
  // The child is already off when the parent goes off, so it gets no second disable, and no enable
  // when the parent returns.
  EXPECT_EQ(journal(), (Strings{"c.disable", "p.disable", "p.enable"}));
}

TEST_F(CoreTest, ObjectCreatedInactiveWakesOnFirstActivation) {
  Object* o;
  {
    // The batch holds back waking until its scope ends, so the object is judged by its finished
    // state.
    BuildBatch batch;
    o = create_object("late");
    o->set_active(false);
    o->add_component<Recorder>("late");
  }
  frames(2);
  EXPECT_TRUE(journal().empty());
  o->set_active(true);
  EXPECT_EQ(journal(), (Strings{"late.awake", "late.enable"}));
  // start needs a frame after the activation; waking and enabling did not.
  frames(1);
  EXPECT_EQ(only(".start"), Strings{"late.start"});
}

TEST_F(CoreTest, DisabledComponentIsAwokenButNotEnabled) {
  Object* o;
  Recorder* r;
  {
    BuildBatch batch;
    o = create_object("o");
    r = o->add_component<Recorder>("o");
    // This must happen inside the batch. Outside one, the component would be enabled as soon as it
    // was added, before the flag could be cleared.
    r->set_enabled(false);
  }
  EXPECT_EQ(journal(), Strings{"o.awake"});
  frames(1);
  EXPECT_TRUE(only(".update").empty());
  // Enabling later does not wake the component again: it gets its start and first update in the
  // next frame.
  r->set_enabled(true);
  frames(1);
  EXPECT_EQ(only(".start"), Strings{"o.start"});
  EXPECT_EQ(only(".update"), Strings{"o.update"});
}

TEST_F(CoreTest, DestroyTakesEffectAtTheEndOfTheFrame) {
  struct Killer : Behaviour<Killer> {
    Ref<Object> victim;
    bool seen_alive_after = false;
    void update() override {
      if (!victim) return;
      destroy(victim.get());
      // Reads the Ref after destroy in the same update. It stays true because the victim lives
      // until the frame ends, so code later in the frame can still use it.
      seen_alive_after = static_cast<bool>(victim);
    }
  };
  Object* v = create_object("victim");
  v->add_component<Recorder>("v");
  Object* child = create_object("child", v);
  // Refs to the child and to the component show that destroying an object also empties references
  // to everything it owns.
  Ref<Object> child_ref(child);
  Ref<Recorder> rec(v->get_component<Recorder>());
  auto* k = create_object("killer")->add_component<Killer>();
  k->victim = v;
  frames(1);
  EXPECT_TRUE(k->seen_alive_after);
  EXPECT_FALSE(k->victim);
  EXPECT_FALSE(child_ref);
  EXPECT_FALSE(rec);
  // The child has no recorder, so one entry is expected although two objects die.
  EXPECT_EQ(only(".destroy"), Strings{"v.destroy"});
  auto& j = journal();
  EXPECT_LT(std::find(j.begin(), j.end(), "v.disable") - j.begin(), std::find(j.begin(), j.end(), "v.destroy") - j.begin());
  EXPECT_EQ(find_object("victim"), nullptr);
}

TEST_F(CoreTest, RefOfReusedSlotStaysEmpty) {
  Object* a = create_object("a");
  Ref<Object> ra(a);
  destroy(a);
  frames(1);
  Object* b = create_object("b");  // may take a's slot
  // The old Ref has to stay empty even if the new object occupies the same storage, so validity
  // can't depend on the slot alone.
  EXPECT_FALSE(ra);
  EXPECT_TRUE(Ref<Object>(b));
}

TEST_F(CoreTest, ApplicationPauseReachesActiveComponents) {
  create_object("a")->add_component<Recorder>("a");
  Object* off = create_object("b");
  off->add_component<Recorder>("b");
  off->set_active(false);
  // Drops the wake and disable entries of the setup, so that only the pause calls are compared.
  journal().clear();
  World::get().application_pause(true);
  World::get().application_pause(false);
  EXPECT_EQ(journal(), (Strings{"a.pause", "a.resume"}));
}

TEST_F(CoreTest, SceneLoadReplacesTheSceneAndKeepsSurvivors) {
  scenes::register_scene("one", [] { create_object("one")->add_component<Recorder>("one"); });
  scenes::register_scene("two", [] { create_object("two")->add_component<Recorder>("two"); });
  scenes::load_scene_now("one");
  Object* keep = create_object("keeper");
  keep->add_component<Recorder>("keeper");
  keep->dont_destroy_on_load();
  frames(3);
  // Three frames of 1/60 s since the load make 0.05 s.
  EXPECT_NEAR(time::time_since_level_load(), 3.0f / 60, 1e-5);
  journal().clear();
  scenes::load_scene("two");  // deferred to the end of the frame
  // The old scene is still searchable after the request, so the rest of a frame can go on using
  // it.
  EXPECT_NE(find_object("one"), nullptr);
  frames(1);
  EXPECT_EQ(find_object("one"), nullptr);
  EXPECT_NE(find_object("two"), nullptr);
  EXPECT_NE(find_object("keeper"), nullptr);
  EXPECT_EQ(scenes::active_scene(), "two");
  // The scene is swapped after the frame's time has been counted, so the new scene begins at zero
  // and not at 1/60.
  EXPECT_FLOAT_EQ(time::time_since_level_load(), 0.0f);
  EXPECT_TRUE(only("keeper.destroy").empty());
  // The exact list proves both halves: the old scene's object was destroyed and the keeper was
  // not.
  EXPECT_EQ(only(".destroy"), Strings{"one.destroy"});
}

TEST_F(CoreTest, UnknownSceneIsLoggedAndIgnored) {
  scenes::register_scene("one", [] { create_object("one"); });
  scenes::load_scene_now("one");
  scenes::load_scene("nope");
  frames(1);
  // A failed request must leave the current scene in place instead of unloading it first.
  EXPECT_EQ(scenes::active_scene(), "one");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("nope"), std::string::npos);
}

}  // namespace
}  // namespace unveil::testing
