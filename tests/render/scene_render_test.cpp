// The render components on scene objects and the walk that fills a RenderList from them.
#include <gtest/gtest.h>

#include "engine/core/world.h"
#include "platform/log.h"
#include "platform/render.h"
#include "platform/resources.h"

namespace unveil {
namespace {

// Builds small object trees in the world, steps time where a component needs it, and checks what
// fill_render_list collects from them. World::get() is shared by all the tests, so it is reset
// before and after each one to keep objects from leaking into the next. The list is a fixture
// member that a test fills repeatedly, which relies on each fill replacing the earlier contents.
// No renderer takes part, so mesh ids are simply written by hand.
class SceneRender : public ::testing::Test {
 protected:
  void SetUp() override {
    World::get().reset();
    set_log_quiet(true);
  }
  void TearDown() override {
    World::get().reset();
    set_log_quiet(false);
  }
  // At the default step 30 frames make 0.5 s, which the time checks below count on.
  static void frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) World::get().frame(dt);
  }
  RenderList list;
};

TEST_F(SceneRender, ActiveEnabledRenderersAndCamerasAreListed) {
  Object* cam_obj = create_object("cam");
  cam_obj->set_position({0, 1, -5});
  auto* cam = cam_obj->add_component<camera>();
  cam->field_of_view(70);
  cam->rect({0, 0.1f, 1, 0.8f});
  cam->culling_mask = render_layers::bit(3);

  Object* tower = create_object("tower");
  tower->set_position({0, 2, 0});
  Object* block = create_object("block", tower);
  block->set_local_position({1, 0, 0});
  block->set_layer(3);
  auto* mr = block->add_component<mesh_renderer>();
  mr->mesh = {4, 1};
  Material m;
  m.base_color = color::hex(0x123456);
  mr->material(m);
  Object* other = create_object("other", tower);
  other->add_component<mesh_renderer>()->mesh = {5, 1};
  // With its mesh left unset, this renderer must not produce an item.
  create_object("no mesh")->add_component<mesh_renderer>();

  fill_render_list(list);
  ASSERT_EQ(list.cameras.size(), 1u);
  EXPECT_FLOAT_EQ(list.cameras[0].fov_y, 70);
  EXPECT_EQ(list.cameras[0].viewport, (ViewRect{0, 0.1f, 1, 0.8f}));
  EXPECT_EQ(list.cameras[0].position, (vec3{0, 1, -5}));
  // Two of the three renderers are listed. The one on "other" is included although the camera's
  // mask holds only layer 3, so filling the list does not apply culling masks.
  ASSERT_EQ(list.items.size(), 2u);
  EXPECT_EQ(list.items[0].mesh, (MeshId{4, 1}));
  EXPECT_EQ(list.items[0].layer, 3);
  EXPECT_FLOAT_EQ(list.items[0].world.m[12], 1);  // parent's position plus the local offset
  EXPECT_FLOAT_EQ(list.items[0].world.m[13], 2);
  EXPECT_EQ(list.materials[list.items[0].material].base_color, m.base_color);

  struct Case {
    const char* what;
    std::function<void()> change;
    size_t items, cameras;
  };
  // The changes build on each other, so the order of the rows matters. The first leaves only
  // "other", the second hides both children through their parent, and the third undoes both before
  // it turns the camera off, which brings the count back to 2.
  const Case cases[] = {
      {"renderer disabled", [&] { mr->set_enabled(false); }, 1, 1},
      {"parent inactive", [&] { tower->set_active(false); }, 0, 1},
      {"camera disabled", [&] { tower->set_active(true), mr->set_enabled(true), cam->set_enabled(false); }, 2, 0},
  };
  for (const Case& c : cases) {
    c.change();
    fill_render_list(list);
    EXPECT_EQ(list.items.size(), c.items) << c.what;
    EXPECT_EQ(list.cameras.size(), c.cameras) << c.what;
  }
}

TEST_F(SceneRender, AnimatorPlaysAtItsSpeedAndHoldsAtZero) {
  Object* statue = create_object("statue");
  Object* model = create_object("model", statue);
  auto* ani = model->add_component<animator>();
  Object* skin = create_object("skin", model);
  skin->add_component<skinned_mesh_renderer>()->mesh = {1, 1};
  // Refills the list and returns a copy of the skin's world matrix. The animator sits on the
  // skin's parent, so its motion shows up here through the hierarchy.
  auto pose_now = [&] {
    fill_render_list(list);
    return list.items.at(0).world;
  };
  ani->speed(0);
  mat4 a = pose_now();
  frames(30);
  mat4 b = pose_now();
  // Compared exactly, without a tolerance, because at speed 0 nothing may move at all.
  EXPECT_EQ(std::vector<float>(a.m, a.m + 16), std::vector<float>(b.m, b.m + 16)) << "frozen at speed 0";
  EXPECT_FLOAT_EQ(ani->time, 0);

  ani->speed(1);
  frames(30);
  mat4 c = pose_now();
  // 30 steps of 1/60 s add up to 0.5 only within float rounding, hence the tolerance.
  EXPECT_NEAR(ani->time, 0.5f, 1e-3f);
  float moved = 0;
  for (int i = 0; i < 16; ++i) moved += std::fabs(c.m[i] - b.m[i]);
  EXPECT_GT(moved, 0.01f);
  ani->speed(2);
  frames(30);
  // Time carries on from 0.5 when the speed changes: 0.5 + 2 * 0.5 = 1.5.
  EXPECT_NEAR(ani->time, 1.5f, 1e-3f);
}

TEST_F(SceneRender, ParticlesBurstTakeTheStartColourFallAndDie) {
  Object* blade = create_object("blade");
  blade->set_position({0.5f, 1, -2});
  auto* ps = blade->add_component<particle_system>();
  ps->start_color({1, 0.5f, 0.25f, 1});
  ps->lifetime = 0.5f;
  // Without a starting speed, the drop checked further down can only come from gravity.
  ps->start_speed = 0;
  ps->emit(12);
  EXPECT_EQ(ps->particle_count(), 12);
  fill_render_list(list);
  ASSERT_EQ(list.particles.size(), 1u);
  ASSERT_EQ(list.particles[0].sprites.size(), 12u);
  // Green is the channel to check: 0.5 differs from the red, blue and alpha values, so swapped
  // channels would show.
  EXPECT_FLOAT_EQ(list.particles[0].sprites[0].tint.g, 0.5f);
  EXPECT_NEAR(list.particles[0].sprites[0].position.x, 0.5f, ps->spread + 1e-4f);

  frames(12);  // 0.2 s: falling under gravity, not yet gone
  fill_render_list(list);
  ASSERT_EQ(list.particles.at(0).sprites.size(), 12u);
  // A sprite that started within spread of y = 1 can be below 1 - spread only by having fallen.
  EXPECT_LT(list.particles[0].sprites[0].position.y, 1 - ps->spread);
  // That makes 42 frames, or 0.7 s, against a lifetime of 0.5 s.
  frames(30);  // past the longest life
  EXPECT_EQ(ps->particle_count(), 0);
  fill_render_list(list);
  // A system with no live particles adds no batch, not an empty one.
  EXPECT_TRUE(list.particles.empty());

  ps->max_particles = 5;
  ps->emit(20);
  // The earlier particles are gone, so all five come from this burst, with the other 15 dropped at
  // the cap.
  EXPECT_EQ(ps->particle_count(), 5);
}

TEST_F(SceneRender, FirstLightShinesAlongItsObjectsForward) {
  Object* sun = create_object("sun");
  sun->set_euler_angles({90, 0, 0});  // +z turned to point down
  auto* l = sun->add_component<light>();
  l->settings.intensity = 0.7f;
  create_object("second")->add_component<light>()->settings.intensity = 0.2f;
  fill_render_list(list);
  // The second light neither replaces the first nor adds to it, which would give 0.2 or 0.9.
  EXPECT_FLOAT_EQ(list.light.intensity, 0.7f);
  EXPECT_NEAR(list.light.direction.y, -1, 1e-5f);
}

}  // namespace
}  // namespace unveil
