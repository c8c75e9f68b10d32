// The UI of a whole screen draws in a few calls: shapes, icons and glyphs share one atlas.
#include <algorithm>
#include <memory>

#include "app/autoplay.h"
#include "engine/core/install.h"
#include "engine/ui/ui_painter.h"
#include "ui/ui_fixture.h"

namespace unveil::testing {
namespace {

class UiDrawCallsTest : public ScreensTest {
 protected:
  /// Draw calls of the UI alone: its screen quads submitted without the 3D scene.
  int ui_calls(Renderer& r, UiPainter& p) {
    RenderList list;
    p.paint(list, 720, 1280);
    RenderList ui;
    ui.screen_quads = list.screen_quads;
    r.begin_frame(720, 1280);
    r.submit(ui);
    r.end_frame();
    return r.stats().draw_calls;
  }
};

TEST_F(UiDrawCallsTest, MainScreenAndHudDrawInAtMostSixCalls) {
  auto renderer = make_headless_renderer();
  install_renderer(renderer.get());
  {
    UiPainter painter(*renderer);
    load(5);
    run_seconds(0.5f);
    EXPECT_LE(ui_calls(*renderer, painter), 6) << "main screen";
    Autoplayer player;
    World::get().hooks().before_frame.add([&] { player.step(); });
    tap_at(open_field());
    int worst = 0;
    for (int f = 0; f < 240; ++f) {
      run_frames(1);
      worst = std::max(worst, ui_calls(*renderer, painter));
    }
    World::get().hooks().before_frame.clear();
    ASSERT_EQ(g().st_game(), game::en_game::game);
    EXPECT_LE(worst, 6) << "HUD in play, worst frame";
    EXPECT_GE(worst, 1);
    World::get().reset();
  }
  install_renderer(nullptr);
}

}  // namespace
}  // namespace unveil::testing
