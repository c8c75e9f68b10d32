// The main screen in three scripts and the language choice, drawn for real offscreen. Each picture
// goes to $UNVEIL_UI_SHOTS (the docs' pictures come from here) or the temp dir. Without a GL
// context here the test skips with the reason.
#include <cstdlib>
#include <memory>

#include "content/ui_style.h"
#include "engine/headless/headless_device.h"
#include "engine/render/gl_context.h"
#include "engine/render/gl_renderer.h"
#include "engine/ui/ui_painter.h"
#include "localisation/localStr.h"
#include "platform/device.h"
#include "ui/ui_fixture.h"

namespace unveil::testing {
namespace {

class LangRenderTest : public ScreensTest {
 protected:
  static constexpr int kW = 720, kH = 1280;

  void SetUp() override {
    ScreensTest::SetUp();
    install_device(&dev);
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
    install_device(nullptr);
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
    const char* dir = std::getenv("UNVEIL_UI_SHOTS");
    std::string d = dir && *dir ? std::string(dir) : ::testing::TempDir();
    if (!d.empty() && d.back() != '/') d += '/';
    EXPECT_TRUE(write_png(img, d + name));
    return img;
  }
  static bool near(color a, color b) {
    return std::abs(a.r - b.r) < 0.06f && std::abs(a.g - b.g) < 0.06f && std::abs(a.b - b.b) < 0.06f;
  }

  HeadlessDevice dev;
  std::unique_ptr<GlContext> context_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<UiPainter> painter_;
};

TEST_F(LangRenderTest, TheMainScreenInThreeScriptsAndTheChoiceWithTheCurrentOneMarked) {
  for (const char* locale : {"ja", "th", "ru"}) {
    dev.set_locale(locale);
    load(5);
    run_seconds(0.5f);
    shoot(std::string("lang-") + locale + ".png");
  }
  dev.set_locale("ja");
  load(5);
  tap(control("main", "bt_lang"));
  run_seconds(0.6f);
  Image choice = shoot("lang-choice.png");
  for (int n : {5, 6}) {  // the current language, and one beside it
    Rect r = find_in(control("lang", "bt_lang" + std::to_string(n)), "face")->get_component<rect_transform>()->screen_rect();
    color c = choice.pixel(static_cast<int>(r.x + 28), kH - static_cast<int>(r.center().y));  // rows from the top
    EXPECT_TRUE(near(c, n == 5 ? ui_style::kAccent : ui_style::kPaperTint)) << "row " << n << ": " << c.r << " " << c.g << " " << c.b;
  }
}

}  // namespace
}  // namespace unveil::testing
