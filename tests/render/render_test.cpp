// The GLES renderer drawing real frames offscreen. Without a GL context here (no EGL, no
// driver) every test skips with the reason.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

#include "content/meshes.h"
#include "engine/render/gl_context.h"
#include "engine/render/gl_renderer.h"
#include "platform/log.h"
#include "render/projection.h"
#include "render/tower_scene.h"

namespace unveil {
namespace {

float luminance(color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
float difference(color a, color b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b); }

/// Where the shots go: $UNVEIL_RENDER_SHOTS when set (tools/render_shots.sh), else the temp dir.
std::string shot_path(const std::string& name) {
  const char* dir = std::getenv("UNVEIL_RENDER_SHOTS");
  std::string d = dir && *dir ? std::string(dir) : ::testing::TempDir();
  if (!d.empty() && d.back() != '/') d += '/';
  return d + name;
}

class GlRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    GlContextOptions o;
    o.width = 64;
    o.height = 64;
    o.hidden = true;
    context_ = GlContext::create(o, &error_).release();
    if (context_) renderer_ = make_gl_renderer(*context_, {}, &error_).release();
  }
  static void TearDownTestSuite() {
    delete renderer_;
    delete context_;
    renderer_ = nullptr;
    context_ = nullptr;
  }
  void SetUp() override {
    if (!renderer_) GTEST_SKIP() << "no GL context: " << error_;
  }

  Renderer& r() { return *renderer_; }

  Image draw(const RenderList& list, int w, int h) {
    r().begin_frame(w, h);
    r().submit(list);
    r().end_frame();
    Image img;
    EXPECT_TRUE(r().read_pixels(img));
    return img;
  }


  static GlContext* context_;
  static Renderer* renderer_;
  static std::string error_;
};

GlContext* GlRender::context_ = nullptr;
Renderer* GlRender::renderer_ = nullptr;
std::string GlRender::error_;

// The front half of the ring covers the pixels its blocks project to, and traps read darker
// than plain blocks, so they are told apart without colour.
TEST_F(GlRender, RingOfBlocksCoversItsPixelsAndTrapsReadDarker) {
  const int W = 360, H = 640;
  auto meshes = testing_scene::upload_meshes(r());
  RenderList list;
  testing_scene::build(list, meshes, 0, 0);
  RenderList empty;
  empty.cameras = list.cameras;
  Image bg = draw(empty, W, H);
  Image img = draw(list, W, H);
  ASSERT_TRUE(r().write_png(shot_path("tower.png")));

  float plain_sum = 0, trap_sum = 0;
  int plain_n = 0, trap_n = 0, checked = 0;
  for (int row = 0; row < 3; ++row)
    for (int c = 0; c < 36; ++c) {
      vec3 p = testing_scene::block_face_centre(row, c);
      if (p.z > -1.2f) continue;  // only blocks facing the camera, not hidden by the statue
      // Sample the face centre, between the trap's two studs.
      int x, y;
      ASSERT_TRUE(testing::project_to_pixel(list.cameras[0], p, W, H, x, y));
      color px = img.pixel(x, y);
      EXPECT_GT(difference(px, bg.pixel(x, y)), 0.15f) << "row " << row << " column " << c;
      ++checked;
      if (testing_scene::is_trap(row, c)) trap_sum += luminance(px), ++trap_n;
      else plain_sum += luminance(px), ++plain_n;
    }
  EXPECT_GT(checked, 20);
  ASSERT_GT(trap_n, 0);
  ASSERT_GT(plain_n, 0);
  EXPECT_GT(plain_sum / plain_n - trap_sum / trap_n, 0.2f);
}

// The GPU renderer makes exactly the calls the shared plan predicts: 108 blocks of two kinds
// cost two instanced calls per pass.
TEST_F(GlRender, StatsMatchTheHeadlessRenderer) {
  auto headless = make_headless_renderer();
  auto gm = testing_scene::upload_meshes(r());
  auto hm = testing_scene::upload_meshes(*headless);
  RenderList gl_list, hl_list;
  testing_scene::build(gl_list, gm, 100, 200);
  testing_scene::build(hl_list, hm, 100, 200);
  draw(gl_list, 180, 320);
  headless->begin_frame(180, 320);
  headless->submit(hl_list);
  RenderStats g = r().stats(), h = headless->stats();
  EXPECT_EQ(g.draw_calls, h.draw_calls);
  EXPECT_EQ(g.instances, h.instances);
  EXPECT_EQ(g.triangles, h.triangles);
  EXPECT_EQ(g.particles, 200);
  EXPECT_EQ(g.instances, 108 + 100 + 1 + 3 + 2);
  // Shadow: block, trap, statue, blade; camera: background, 4 opaque, veils (2 sides), aim, sparks.
  EXPECT_EQ(g.draw_calls, 13);
}

TEST_F(GlRender, ViewportsOrdersAndDisabledCameras) {
  RenderList list;
  Camera left;
  left.background_top = left.background_bottom = color(1, 0, 0);
  Camera right = left;
  right.viewport = {0.5f, 0, 0.5f, 1};
  right.background_top = right.background_bottom = color(0, 0, 1);
  right.order = -1;  // drawn first, then covered by the full-screen red one unless that is off
  list.cameras = {left, right};

  struct Case {
    bool left_on;
    color at_left, at_right;
  };
  for (Case c : {Case{true, {1, 0, 0}, {1, 0, 0}}, Case{false, {0, 0, 0}, {0, 0, 1}}}) {
    list.cameras[0].enabled = c.left_on;
    list.cameras[1].order = -1;
    Image img = draw(list, 40, 20);
    // The gradient shader adds a soft glow and vignette; the hue is what matters.
    EXPECT_LT(difference(img.pixel(10, 10), c.at_left), 0.3f) << c.left_on;
    EXPECT_LT(difference(img.pixel(30, 10), c.at_right), 0.3f) << c.left_on;
  }
  list.cameras[0].enabled = true;
  list.cameras[0].order = -2;  // now red first, blue over the right half
  Image img = draw(list, 40, 20);
  EXPECT_LT(difference(img.pixel(10, 10), {1, 0, 0}), 0.3f);
  EXPECT_LT(difference(img.pixel(30, 10), {0, 0, 1}), 0.3f);
}

// A camera marked over_ui draws its layer in front of the screen quads of canvases up to its
// ui_order, inside its own viewport only, and behind those of higher canvases, while an ordinary
// camera's box is covered by all of them; each camera draws only its layers.
TEST_F(GlRender, OverUiCameraDrawsItsLayerInFrontOfTheScreenQuads) {
  MeshData cube = make_box({1.5f, 1.5f, 1.5f});
  MeshId box = r().create_mesh(cube);
  RenderList list;
  list.light.shadows = false;
  Material red, blue;
  red.base_color = {1, 0, 0, 1};
  red.shading = Shading::unlit;
  blue = red;
  blue.base_color = {0, 0, 1, 1};
  const int kOver = 7;
  // Both boxes sit in front of both cameras; the box on layer 0 is red, the one on kOver blue.
  list.add(box, list.material(red), mat4::trs({0, 0, 5}, {}, vec3::one() * 6), 0);
  list.add(box, list.material(blue), mat4::trs({0, 0, 5}, {}, vec3::one() * 2), kOver);
  Camera world;
  world.culling_mask = render_layers::kEverything & ~render_layers::bit(kOver);
  world.background_top = world.background_bottom = color(0, 0, 0);
  Camera over;
  over.over_ui = true;
  over.clear = CameraClear::depth;
  over.culling_mask = render_layers::bit(kOver);
  over.viewport = {0.5f, 0, 0.5f, 1};  // the right half only
  over.order = -5;  // over the UI whatever its order
  list.cameras = {over, world};
  ScreenQuad ui;  // the UI: green over everything
  ui.w = 40;
  ui.h = 20;
  ui.tint = {0, 1, 0, 1};
  list.screen_quads.push_back(ui);

  Image img = draw(list, 40, 20);
  EXPECT_LT(difference(img.pixel(30, 10), {0, 0, 1}), 0.1f) << "the over-UI camera's box in front of the UI";
  EXPECT_LT(difference(img.pixel(10, 10), {0, 1, 0}), 0.1f) << "left of its viewport the UI stays on top";
  ScreenQuad overlay;  // a canvas of a higher order (a dialog, an advertisement) covers the box again
  overlay.x = 28;
  overlay.y = 8;
  overlay.w = overlay.h = 4;
  overlay.order = 10;
  list.screen_quads.push_back(overlay);
  img = draw(list, 40, 20);
  EXPECT_LT(difference(img.pixel(30, 10), {1, 1, 1}), 0.1f) << "the higher canvas over the camera's layer";
  EXPECT_LT(difference(img.pixel(34, 10), {0, 0, 1}), 0.2f) << "beside it the box still covers the lower UI";
  EXPECT_EQ(r().stats().screen_quads, 2);
  list.screen_quads.clear();
  img = draw(list, 40, 20);
  EXPECT_LT(difference(img.pixel(10, 10), {1, 0, 0}), 0.1f) << "the world camera draws layer 0 only";
  EXPECT_LT(difference(img.pixel(30, 10), {0, 0, 1}), 0.1f);
  r().destroy_mesh(box);
}

// A mirrored instance (the blade left of centre has scale x -1) and a camera given by a view
// matrix still show the front of a box.
TEST_F(GlRender, MirroredInstancesAndViewMatricesShowFrontFaces) {
  MeshId box = r().create_mesh(make_box({1, 1, 1}));
  Material m;
  m.base_color = color(0.1f, 0.9f, 0.2f);
  m.shading = Shading::unlit;
  struct Case {
    const char* what;
    vec3 scale;
    bool view_matrix;
  };
  for (Case c : {Case{"plain", {1, 1, 1}, false}, Case{"mirrored", {-1, 1, 1}, false},
                 Case{"view matrix", {1, 1, 1}, true}, Case{"both", {-1, 1, 1}, true}}) {
    RenderList list;
    Camera cam;
    cam.position = {0, 0, -4};
    if (c.view_matrix) {
      cam.use_view_matrix = true;
      cam.view = mat4::look_at({0, 0, -4}, {0, 0, 0}, {0, 1, 0});
    }
    cam.background_top = cam.background_bottom = color(0, 0, 0);
    list.cameras.push_back(cam);
    list.light.shadows = false;
    list.add(box, list.material(m), mat4::trs({}, quat::euler({0, 20, 0}), c.scale));
    Image img = draw(list, 32, 32);
    EXPECT_LT(difference(img.pixel(16, 16), m.base_color), 0.05f) << c.what;
  }
  r().destroy_mesh(box);
}

TEST_F(GlRender, SeeThroughVeilBlendsWithWhatIsBehind) {
  MeshId band = r().create_mesh(make_veil(1, 2, 48));
  RenderList list;
  Camera cam;
  cam.position = {0, 0, -4};
  cam.background_top = cam.background_bottom = color(0, 0, 0);
  list.cameras.push_back(cam);
  list.light.shadows = false;
  Material veil;
  veil.base_color = color(1, 1, 1, 0.5f);
  veil.shading = Shading::unlit;
  veil.blend = BlendMode::alpha;
  veil.double_sided = true;
  list.add(band, list.material(veil), mat4::identity());
  Image img = draw(list, 32, 32);
  // Two layers of half white over black: 0.5 + 0.5 * 0.5 = 0.75 at the centre.
  color c = img.pixel(16, 16);
  EXPECT_NEAR(c.r, 0.75f, 0.06f);
  EXPECT_NEAR(img.pixel(16, 16).a, 1.0f, 0.01f);  // the frame stays opaque
  r().destroy_mesh(band);
}

TEST_F(GlRender, PngIsWrittenAndAnUnwritablePathIsReported) {
  RenderList list;
  list.cameras.push_back({});
  draw(list, 16, 8);
  const std::string path = shot_path("small.png");
  ASSERT_TRUE(r().write_png(path));
  std::ifstream f(path, std::ios::binary);
  char sig[8] = {};
  f.read(sig, 8);
  EXPECT_EQ(std::string(sig + 1, 3), "PNG");

  std::string logged;
  set_log_sink([&](LogLevel, std::string_view line) { logged += std::string(line); });
  set_log_quiet(true);
  const std::string bad = "/nonexistent-dir/for/sure/frame.png";
  EXPECT_FALSE(r().write_png(bad));
  set_log_sink({});
  set_log_quiet(false);
  EXPECT_NE(logged.find(bad), std::string::npos) << logged;
}

// Every statue shows in its own viewport of a 4 x 3 sheet (and the sheet is a shot to look at).
TEST_F(GlRender, EveryStatueIsVisibleInItsViewport) {
  const int W = 800, H = 900, cols = 4, rows = 3;
  RenderList list;
  Material marble = testing_scene::palette().statue;
  const uint32_t mat = list.material(marble);
  std::vector<MeshId> ids;
  for (int n = 1; n <= kStatueCount; ++n) {
    int i = n - 1, cx = i % cols, cy = rows - 1 - i / cols;
    Camera cam;
    cam.viewport = {float(cx) / cols, float(cy) / rows, 1.0f / cols, 1.0f / rows};
    cam.position = {0, 1.8f, -5.2f};
    cam.rotation = testing_scene::look_rotation(cam.position, {0, 1.4f, 0});
    cam.fov_y = 42;
    cam.culling_mask = render_layers::bit(i);
    cam.background_top = color::hex(0x86cbef);
    cam.background_bottom = color::hex(0xfde2c8);
    list.cameras.push_back(cam);
    ids.push_back(r().create_mesh(build_statue_mesh(n)));
    list.add(ids.back(), mat, mat4::trs({}, quat::euler({0, -20, 0}), vec3::one()), i);
  }
  list.light.shadow_center = {0, 1.5f, 0};
  list.light.shadow_radius = 2.5f;
  RenderList backgrounds = list;
  backgrounds.items.clear();
  Image bg = draw(backgrounds, W, H);
  Image img = draw(list, W, H);
  ASSERT_TRUE(r().write_png(shot_path("statues.png")));
  for (int i = 0; i < kStatueCount; ++i) {
    int x0 = (i % cols) * W / cols, y0 = (i / cols) * H / rows, changed = 0, total = 0;
    for (int y = y0; y < y0 + H / rows; y += 3)
      for (int x = x0; x < x0 + W / cols; x += 3, ++total)
        if (difference(img.pixel(x, y), bg.pixel(x, y)) > 0.1f) ++changed;
    EXPECT_GT(changed, total / 20) << statue_name(i + 1);
  }
  for (MeshId id : ids) r().destroy_mesh(id);
}

}  // namespace
}  // namespace unveil
