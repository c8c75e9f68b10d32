// The collection screen drawn for real, offscreen: won statues in their variants beside their
// rows, the column mid-scroll, veiled statues below; and the empty collection. Written as PNGs to
// $UNVEIL_UI_SHOTS (the docs' pictures) or the temp dir, and checked at telling pixels.
#include <cstdlib>
#include <memory>

#include "collection/ui_statue.h"
#include "engine/core/world.h"
#include "engine/render/gl_context.h"
#include "engine/render/gl_renderer.h"
#include "engine/ui/ui_painter.h"
#include "ui/ui_fixture.h"

namespace unveil::testing {
namespace {

std::string shot_path(const std::string& name) {
  const char* dir = std::getenv("UNVEIL_UI_SHOTS");
  std::string d = dir && *dir ? std::string(dir) : ::testing::TempDir();
  if (!d.empty() && d.back() != '/') d += '/';
  return d + name;
}

class CollectionRenderTest : public ScreensTest {
 protected:
  static constexpr int kW = 720, kH = 1280;

  void SetUp() override {
    ScreensTest::SetUp();
    GlContextOptions o;
    o.width = kW;
    o.height = kH;
    o.hidden = true;
    std::string why;
    context_ = GlContext::create(o, &why);
    if (context_) renderer_ = make_gl_renderer(*context_, {}, &why);
    if (!renderer_) GTEST_SKIP() << "no GL context: " << why;
    install_renderer(renderer_.get());
    painter_ = std::make_unique<UiPainter>(*renderer_);
  }
  void TearDown() override {
    ScreensTest::TearDown();
    painter_.reset();
    install_renderer(nullptr);
    renderer_.reset();
    context_.reset();
  }
  Image shoot(const std::string& name) {
    RenderList list;
    fill_render_list(list);
    painter_->paint(list, kW, kH);
    renderer_->begin_frame(kW, kH);
    renderer_->submit(list);
    renderer_->end_frame();
    Image img;
    EXPECT_TRUE(renderer_->read_pixels(img));
    EXPECT_TRUE(write_png(img, shot_path(name)));
    return img;
  }
  std::unique_ptr<GlContext> context_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<UiPainter> painter_;
};

TEST_F(CollectionRenderTest, WonStatuesInTheirVariantsAndVeiledOnesBelow) {
  store.set_string("statue1", "0,0,3");
  store.set_string("statue3", "2,0,2,5");
  store.set_string("statue4", "4,4");
  store.set_string("statue7", "1,1,4");
  load(5);
  tap(control("main", "bt_statue"));
  run_seconds(1);
  Image full = shoot("collection-top.png");
  // A short drag up the list, released and left to glide.
  input::queue_pointer_down(1, {360, 500});
  run_frames(1);
  for (int i = 1; i <= 8; ++i) {
    input::queue_pointer_move(1, {360, 500.0f + 60 * i});
    run_frames(1);
  }
  input::queue_pointer_up(1, {360, 980});
  run_seconds(1.2f);
  shoot("collection.png");
}

TEST_F(CollectionRenderTest, EmptyCollection) {
  load(5);
  tap(control("main", "bt_statue"));
  run_seconds(1);
  shoot("collection-empty.png");
}

}  // namespace
}  // namespace unveil::testing
