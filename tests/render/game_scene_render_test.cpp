// The real game scene drawn by the GLES renderer, offscreen: the tower's blocks show where the
// play camera should see them, traps read darker than plain blocks in every texture variant, and
// an animated statue visibly sways at animator speed 1 and holds still at 0. Without a GL
// context here every test skips with the reason.
#include <cmath>
#include <memory>
#include <set>

#include "content/tower_meshes.h"
#include "content/tower_variants.h"
#include "engine/core/install.h"
#include "engine/render/gl_context.h"
#include "engine/render/gl_renderer.h"
#include "game/box.h"
#include "game/statue.h"
#include "render/projection.h"
#include "support/game_scene_fixture.h"
#include "support/offscreen_shots.h"

namespace unveil::testing {
namespace {

constexpr int kW = 360, kH = 640;  // the default window's shape at half size
constexpr int kDancer = 6;         // an animated statue

float luminance(color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
float difference(color a, color b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b); }

/// The mean colour of the 5 x 5 pixels round (x, y): a face's look, not one stripe of it.
color patch(const Image& img, int x, int y) {
  color sum{0, 0, 0, 0};
  for (int dy = -2; dy <= 2; ++dy)
    for (int dx = -2; dx <= 2; ++dx) {
      color c = img.pixel(x + dx, y + dy);
      sum = {sum.r + c.r / 25, sum.g + c.g / 25, sum.b + c.b / 25, sum.a + c.a / 25};
    }
  return sum;
}

class GameSceneRenderTest : public GameSceneTest {
 protected:
  static void SetUpTestSuite() { open_offscreen_gl(kW, kH, context_, renderer_, why_); }
  static void TearDownTestSuite() {
    renderer_.reset();
    context_.reset();
  }

  void SetUp() override {
    GameSceneTest::SetUp();
    if (!renderer_) GTEST_SKIP() << "no GL context: " << why_;
    install_renderer(renderer_.get());  // before the content uploads its meshes
  }
  void TearDown() override {
    GameSceneTest::TearDown();
    install_renderer(nullptr);
  }

  /// Draws `list` and returns the picture.
  static Image draw(const RenderList& list) {
    renderer_->begin_frame(kW, kH);
    renderer_->submit(list);
    renderer_->end_frame();
    Image img;
    EXPECT_TRUE(renderer_->read_pixels(img));
    return img;
  }

  /// Pixel (from the top-left) where `p` lands for the list's first camera.
  static bool project(const RenderList& list, vec3 p, int& x, int& y) {
    return testing::project_to_pixel(list.cameras[0], p, kW, kH, x, y);
  }

  /// A standing block whose outer face looks at the camera, with no part of the blade over it.
  struct Face {
    int x, y;
    bool trap;
    bool aimed;  ///< in the row the blade aims at, under the aim marker's ring
  };
  std::vector<Face> front_faces(const RenderList& list) {
    std::vector<Face> out;
    const vec3 eye = list.cameras[0].position;
    // Points along the blade's mesh, from the pommel to the tip (its edge runs along local +x).
    std::vector<std::pair<int, int>> blade;
    if (pointer::instance && pointer::instance->skin && pointer::instance->skin->child_count() > 0) {
      const mat4 m = pointer::instance->skin->child(0)->local_to_world();
      for (float along = -0.6f; along <= 1.2f; along += 0.2f) {
        int x, y;
        if (project(list, m.transform_point({along, 0, 0}), x, y)) blade.push_back({x, y});
      }
    }
    auto under_blade = [&](int x, int y) {
      for (auto [bx, by] : blade)
        if (std::abs(x - bx) < 30 && std::abs(y - by) < 30) return true;
      return false;
    };
    for (size_t i = 0; i < tower().ar_obj.size(); ++i) {
      Object* block = tower().ar_obj[i].get();
      box* b = block ? block->get_component<box>() : nullptr;
      if (!b || !b->mr || !tower().ar_objExist[i]) continue;
      // The ring block's outer face centre: local (0, 0, outer radius) of its mesh.
      const mat4 world = b->mr->object()->local_to_world();
      vec3 centre = world.transform_point({0, 0, RingBlockShape{}.outer_radius});
      vec3 outward = (centre - world.transform_point({0, 0, 0})).normalized();
      if (dot(outward, (eye - centre).normalized()) < 0.5f) continue;
      int x, y;
      if (!project(list, centre, x, y)) continue;
      if (under_blade(x, y)) continue;
      int aimed_row = pointer::instance ? pointer::instance->ty_int() : -1;
      out.push_back({x, y, b->st_type == box::en_type::trap, static_cast<int>(i) / map::column == aimed_row});
    }
    return out;
  }

  static std::unique_ptr<GlContext> context_;
  static std::unique_ptr<Renderer> renderer_;
  static std::string why_;
};

std::unique_ptr<GlContext> GameSceneRenderTest::context_;
std::unique_ptr<Renderer> GameSceneRenderTest::renderer_;
std::string GameSceneRenderTest::why_;

TEST_F(GameSceneRenderTest, BlocksShowWhereTheCameraSeesThem) {
  load();
  run_frames(2);
  RenderList list;
  fill_render_list(list);
  ASSERT_EQ(list.cameras.size(), 1u);
  Image shot = draw(list);
  // The same frame without the blocks: what shows behind them (veils, statue, plinth, sky).
  RenderList bare = list;
  std::erase_if(bare.items, [](const DrawItem& it) { return it.mesh == block_mesh() || it.mesh == trap_mesh(); });
  ASSERT_LT(bare.items.size(), list.items.size());
  Image behind = draw(bare);

  std::vector<Face> faces = front_faces(list);
  ASSERT_GE(faces.size(), 12u);
  for (const Face& f : faces)
    EXPECT_GT(difference(patch(shot, f.x, f.y), patch(behind, f.x, f.y)), 0.12f)
        << (f.trap ? "trap" : "block") << " at pixel " << f.x << ", " << f.y;
}

TEST_F(GameSceneRenderTest, TrapsReadDarkerThanPlainBlocksInEveryVariant) {
  load();
  std::set<int> seen;
  for (int attempt = 0; attempt < 60 && seen.size() < kVariantCount; ++attempt) {
    if (attempt > 0) restage(1);
    run_frames(2);
    if (!seen.insert(tower().texNum).second) continue;
    RenderList list;
    fill_render_list(list);
    Image shot = draw(list);
    float plain = 0, trap = 0;
    int plain_n = 0, trap_n = 0;
    for (const Face& f : front_faces(list)) {
      if (f.aimed) continue;  // the marker's ring crosses these faces
      float l = luminance(patch(shot, f.x, f.y));
      if (f.trap) trap += l, ++trap_n;
      else plain += l, ++plain_n;
    }
    if (trap_n == 0 || plain_n == 0) {  // no trap faces the camera this time: draw another
      seen.erase(tower().texNum);
      continue;
    }
    // The trap's studs alone shade it about 0.15 darker; its colours must add clearly to that.
    EXPECT_GT(plain / plain_n - trap / trap_n, 0.22f) << "variant " << tower().texNum;
  }
  EXPECT_EQ(seen.size(), static_cast<size_t>(kVariantCount));
}

TEST_F(GameSceneRenderTest, AnAnimatedStatueSwaysAtSpeedOneAndHoldsAtZero) {
  load();
  restage(1, kDancer);
  play_to_clear();
  ASSERT_EQ(g().st_game(), game::en_game::clear);
  animator* ani = tower().c_statue ? tower().c_statue->ani() : nullptr;
  ASSERT_NE(ani, nullptr);
  ASSERT_FLOAT_EQ(ani->speed(), 1.0f);  // the clear sets it playing
  run_seconds(1);                        // the reveal's moves are done

  // Only the statue, in the tower's own space, so the tower's turn does not count as motion.
  auto statue_shot = [&] {
    RenderList list;
    fill_render_list(list);
    const mat4 to_tower = tower().object()->local_to_world().inverse();
    std::erase_if(list.items, [&](const DrawItem& it) { return !(it.mesh == statue_mesh(kDancer)); });
    EXPECT_EQ(list.items.size(), 1u);
    for (DrawItem& it : list.items) it.world = to_tower * it.world;
    list.particles.clear();
    list.screen_quads.clear();
    return draw(list);
  };
  auto moved_pixels = [](const Image& a, const Image& b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) n += difference(a.pixel(x, y), b.pixel(x, y)) > 0.1f;
    return n;
  };

  Image a = statue_shot();
  run_seconds(0.5f);
  Image b = statue_shot();
  EXPECT_GT(moved_pixels(a, b), 400) << "at speed 1 the statue should visibly move in half a second";

  ani->speed(0);
  Image c = statue_shot();
  run_seconds(0.5f);
  Image d = statue_shot();
  EXPECT_EQ(moved_pixels(c, d), 0) << "at speed 0 the statue should hold its pose";
}

TEST_F(GameSceneRenderTest, TheClearedScreenShowsNoHaloWhereTheBladeWas) {
  load();
  play_to_clear();
  ASSERT_EQ(g().st_game(), game::en_game::clear);
  run_seconds(1);
  mesh_renderer* halo = pointer::instance->ef_normal->find_child("halo")->get_component<mesh_renderer>();
  auto shot = [&] {
    RenderList list;
    fill_render_list(list);
    list.particles.clear();  // the reveal's sparks drift over the spot
    return draw(list);
  };
  auto changed = [](const Image& a, const Image& b) {
    int n = 0;
    for (int y = 0; y < a.height; ++y)
      for (int x = 0; x < a.width; ++x) n += difference(a.pixel(x, y), b.pixel(x, y)) > 0.05f;
    return n;
  };
  const bool was = halo->enabled();
  Image as_shown = shot();
  halo->set_enabled(false);
  Image without = shot();
  halo->set_enabled(true);
  Image with = shot();
  halo->set_enabled(was);
  EXPECT_GT(changed(with, without), 30) << "the halo would be seen in front of the statue";
  EXPECT_EQ(changed(as_shown, without), 0) << "the cleared screen draws no halo";
}

}  // namespace
}  // namespace unveil::testing
