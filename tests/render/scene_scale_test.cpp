// The 3D render scale: the cameras under the UI draw at a fraction of the frame's pixels and are
// scaled up beneath the UI, which keeps the frame's full resolution.
#include <gtest/gtest.h>

#include "content/meshes.h"
#include "engine/render/gl_context.h"
#include "engine/render/gl_renderer.h"

namespace unveil {
namespace {

/// Pixels of row `y` that are neither the box's red nor the black background: an edge blurred.
int blended_pixels(const Image& img, int y) {
  int n = 0;
  for (int x = 0; x < img.width; ++x)
    if (float r = img.pixel(x, y).r; r > 0.1f && r < 0.9f) ++n;
  return n;
}

TEST(SceneScale, TheThreeDIsDrawnSmallerAndTheUiAtFullResolution) {
  GlContextOptions o;
  o.width = o.height = 64;
  o.hidden = true;
  std::string why;
  auto context = GlContext::create(o, &why);
  if (!context) GTEST_SKIP() << "no GL context: " << why;
  GlRendererOptions ro;
  ro.msaa_samples = 1;
  auto renderer = make_gl_renderer(*context, ro, &why);
  ASSERT_TRUE(renderer) << why;

  MeshId box = renderer->create_mesh(make_box({1, 1, 1}));
  RenderList list;
  list.light.shadows = false;
  Material red;
  red.base_color = {1, 0, 0, 1};
  red.shading = Shading::unlit;
  // A wall on the left whose right edge, at x = 0, runs down the middle of the picture.
  list.add(box, list.material(red), mat4::trs({-50, 0, 10}, {}, {100, 100, 1}));
  Material blue = red;
  blue.base_color = {0, 0, 1, 1};
  // And a block in the upper right quarter, which keeps the picture's way up.
  list.add(box, list.material(blue), mat4::trs({50, 50, 10}, {}, {100, 100, 1}));
  Camera cam;
  cam.background_top = cam.background_bottom = color(0, 0, 0);
  list.cameras = {cam};
  ScreenQuad line;  // one UI pixel wide, green
  line.x = 30;
  line.y = 0;
  line.w = 1;
  line.h = 40;
  line.tint = {0, 1, 0, 1};
  list.screen_quads.push_back(line);

  auto draw = [&](float scale) {
    renderer->set_scene_scale(scale);
    renderer->begin_frame(40, 40);
    renderer->submit(list);
    renderer->end_frame();
    Image img;
    EXPECT_TRUE(renderer->read_pixels(img));
    return img;
  };
  Image full = draw(1);
  Image quarter = draw(0.25f);
  ASSERT_EQ(quarter.width, 40);
  ASSERT_EQ(quarter.height, 40);
  EXPECT_EQ(blended_pixels(full, 20), 0) << "at full size the wall's edge is sharp";
  EXPECT_GT(blended_pixels(quarter, 20), 0) << "drawn at a quarter and scaled up, the edge blurs";
  EXPECT_GT(quarter.pixel(5, 20).r, 0.9f) << "the 3D still fills the frame";
  for (const Image* img : {&full, &quarter}) {
    EXPECT_GT(img->pixel(35, 5).b, 0.9f) << "the blue block at the top right";
    EXPECT_LT(img->pixel(35, 35).b, 0.1f) << "and nothing of it at the bottom right";
    EXPECT_GT(img->pixel(30, 20).g, 0.9f) << "the UI line";
    EXPECT_LT(img->pixel(29, 20).g, 0.1f) << "and nothing of it beside: the UI keeps every pixel";
    EXPECT_LT(img->pixel(31, 20).g, 0.1f);
  }
  renderer->destroy_mesh(box);
}

}  // namespace
}  // namespace unveil
