// The reveal on the real scene, for every statue on a stage of two sub-stages and one of three:
// the statue stands upright at its cleared pose and, in every sub-stage and at the clear, its
// model's screen bounds stay under the HUD's top controls.
#include <algorithm>
#include <string>

#include "content/meshes.h"
#include "game/statue.h"
#include "platform/device.h"
#include "platform/render.h"
#include "ui/ui_fixture.h"

namespace unveil::testing {
namespace {

class RevealPoseTest : public ScreensTest {
 protected:
  camera& cam() {
    Object* o = nullptr;
    for (Object* r : scene_roots())
      if (r->name() == "Main Camera") o = r;
    return *o->get_component<camera>();
  }
  /// The model's top on the screen (pixels from the bottom): the highest of its bounds' corners
  /// seen through the game camera.
  float model_top_on_screen(int n) {
    statue& s = *tower().c_statue;
    Object* model = s.isSmr ? s.smr()->object() : s.mr()->object();
    vec3 lo, hi;
    build_statue_mesh(n).bounds(lo, hi);
    const mat4 world = model->local_to_world();
    const camera& c = cam();
    Camera view;  // the renderer's camera for the component's pose
    view.position = c.object()->position();
    view.rotation = c.object()->rotation();
    view.fov_y = c.field_of_view();
    view.near_z = c.near_z;
    view.far_z = c.far_z;
    const float w = static_cast<float>(device().screen_width()), h = static_cast<float>(device().screen_height());
    const mat4 clip = view.projection_matrix(w / h) * view.view_matrix();
    float top = -1e9f;
    for (int k = 0; k < 8; ++k) {
      const vec3 p = world.transform_point({k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z});
      const float* m = clip.m;
      const float cy = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
      const float cw = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
      top = std::max(top, (cy / cw + 1) * 0.5f * h);
    }
    return top;
  }
  /// The lowest bottom edge of the named controls of `screen` (pixels from the bottom).
  static float hud_bottom(std::string_view screen, std::initializer_list<std::string_view> names) {
    float lowest = 1e9f;
    for (std::string_view n : names) {
      Object* o = control(screen, n);
      EXPECT_NE(o, nullptr) << screen << "/" << n;
      if (o && o->active_in_hierarchy()) lowest = std::min(lowest, o->get_component<rect_transform>()->screen_rect().y);
    }
    return lowest;
  }
  static float up_dot(const Object& o) { return dot(o.rotation() * vec3::up(), vec3::up()); }
};

TEST_F(RevealPoseTest, EveryStatueStandsUprightUnderTheHudInEverySubStageAndAtTheClear) {
  load();
  const int statues = tower().statueResourceNum;
  ASSERT_GE(statues, 12);
  for (int stage : {1, 5}) {
    for (int n = 1; n <= statues; ++n) {
      SCOPED_TRACE(::testing::Message() << "stage " << stage << ", statue " << n);
      restage(stage, n);
      run_frames(1);
      ASSERT_EQ(tower().statueNum, n);
      g().setToGame();
      for (int sub = 1; sub <= game::maxStageSub; ++sub) {
        run_seconds(1.5f);  // the rise and the camera's glide settle
        ASSERT_EQ(g().stageSub, sub);
        EXPECT_LT(model_top_on_screen(n), hud_bottom("game", {"tx_score", "stage", "chips"})) << "sub-stage " << sub;
        clear_sub_stage();
      }
      ASSERT_EQ(g().st_game(), game::en_game::clear);
      run_seconds(1.5f);
      statue& s = *tower().c_statue;
      Object& model = *(s.isSmr ? s.smr()->object() : s.mr()->object());
      EXPECT_GT(up_dot(*tower().statue), 0.999f) << "the statue stands upright";
      EXPECT_GT(up_dot(model), 0.9f) << "and so does its model";
      EXPECT_LT(model_top_on_screen(n), hud_bottom("clear", {"title", "sub"})) << "at the clear";
      g().setToMain();
      run_frames(2);
    }
  }
}

}  // namespace
}  // namespace unveil::testing
