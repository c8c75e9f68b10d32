// Statue materials and timed effects.
#include "game/ef.h"
#include "game/statue.h"
#include "support/game_scene_fixture.h"

namespace unveil::testing {
namespace {

// Checks timed effects and hand-built statues on the loaded scene. An effect is made from its
// template and watched through a Ref, which turns false once the object is destroyed, while
// run_seconds() moves time around the effect's own destroyTime. The statue tests put bare objects
// together to see which renderer setMat() writes to, and what it logs when that renderer is
// absent.
class EffectTest : public GameSceneTest {
 protected:
  Ref<Object> spawn(const char* path) { return instantiate(*resources::load_template(path)); }
};

TEST_F(EffectTest, AnEffectIsGoneItsTimeAfterItStartsAndOutlivesItsSparks) {
  load();
  for (const char* path : {"prefab/ef_laneClear", "prefab/ef_statueClear"}) {
    Ref<Object> effect = spawn(path);
    const ef& e = *effect->get_component<ef>();
    ASSERT_TRUE(e.timeDestroy) << path;
    // Copied out because e refers into the effect, which no longer exists when the loop body ends.
    const float time = e.destroyTime;
    EXPECT_GE(time, effect->get_component<particle_system>()->lifetime) << path << ": no spark is cut short";
    effect->get_component<particle_system>()->emit(40);
    // The two waits bracket the end: the effect still exists 0.1 seconds before its time and is
    // gone 0.1 seconds after it.
    run_seconds(time - 0.1f);
    EXPECT_TRUE(effect) << path;
    EXPECT_EQ(effect->get_component<particle_system>()->particle_count(), 0) << path << ": every spark has faded";
    run_seconds(0.2f);
    EXPECT_FALSE(effect) << path;
  }
}

TEST_F(EffectTest, TheWaitStandsStillWhileTimeIsStopped) {
  load();
  Ref<Object> effect = spawn("prefab/ef_laneClear");
  run_seconds(0.5f);
  time::set_time_scale(0);
  run_seconds(3);
  EXPECT_TRUE(effect);
  time::set_time_scale(1);
  // The 3 stopped seconds do not count, but the half second before them does. With a destroyTime
  // of 2 this runs 1.6 seconds, 2.1 in all.
  run_seconds(effect->get_component<ef>()->destroyTime - 0.5f + 0.1f);
  EXPECT_FALSE(effect);
}

TEST_F(EffectTest, AnEffectWithoutTimeDestroyStaysUntilKilled) {
  load();
  Object* tmpl = resources::load_template("prefab/ef_laneClear");
  // The flag is changed on the template, so this must come before instantiate() for the copy to
  // carry it.
  tmpl->get_component<ef>()->timeDestroy = false;
  Ref<Object> effect = instantiate(*tmpl);
  run_seconds(3);
  EXPECT_TRUE(effect);
  send_message(*effect, "kill");
  run_frames(1);
  EXPECT_FALSE(effect);
}

class StatueTest : public GameSceneTest {};

TEST_F(StatueTest, SetMatGoesToTheSkinnedRendererOfAnAnimatedStatueOnly) {
  load();
  Object* root = create_object("statue");
  auto* s = root->add_component<statue>();
  Object* model = create_object("model", root);
  // Both kinds of renderer are present, so a material sent to the wrong one would show.
  auto* still = model->add_component<mesh_renderer>();
  model->add_component<animator>();
  Object* skin = create_object("skin", model);
  auto* skinned = skin->add_component<skinned_mesh_renderer>();
  Material before = still->material();
  Material m;
  m.base_color = color(0.1f, 0.2f, 0.3f, 1);

  s->isSmr = true;
  s->setMat(m);
  EXPECT_TRUE(skinned->material() == m);
  EXPECT_TRUE(still->material() == before);

  Material other;
  other.base_color = color(0.9f, 0.1f, 0.1f, 1);
  s->isSmr = false;
  s->setMat(other);
  EXPECT_TRUE(still->material() == other);
  EXPECT_TRUE(skinned->material() == m);
  EXPECT_EQ(s->ani(), model->get_component<animator>());
}

TEST_F(StatueTest, AStatueWithoutItsPartsIsLoggedNotCrashed) {
  load();
  // Each object gets a name of its own: a warning is written once per program run.
  static int made = 0;
  struct Case { bool isSmr; const char* says; };
  for (Case c : {Case{false, ": no mesh renderer"}, Case{true, ": no skinned mesh renderer"}}) {
    const std::string name = "bare" + std::to_string(++made);
    Object* root = create_object(name);
    auto* s = root->add_component<statue>();
    s->isSmr = c.isSmr;
    EXPECT_EQ(s->mr(), nullptr);
    EXPECT_EQ(s->smr(), nullptr);
    EXPECT_EQ(s->ani(), nullptr);
    log.clear();
    s->setMat(Material{});
    // The whole log is compared, so setMat() must write this one line and nothing else.
    EXPECT_EQ(log, (std::vector<std::string>{"statue " + name + c.says}));
  }
}

}  // namespace
}  // namespace unveil::testing
