// The sub-stage bar shows as many segments as the stage has sub-stages from the first run after a
// launch, and after a scene reload (a language change), with the run started by a real click.
#include <SDL.h>

#include "hud/stageBar.h"
#include "ui/ui_fixture.h"
#include "support/sdl_input.h"

namespace unveil::testing {
namespace {

class StageBarLaunchTest : public WithSdlEvents<ScreensTest> {
 protected:
  static void click(Uint32 type, vec2 px) { push_mouse(type, px, 1280); }
  static void frame() { sdl_frames(1); }
  /// A click on the open field of the main screen, which starts a run.
  void tap_to_play() {
    click(SDL_MOUSEBUTTONDOWN, open_field());
    frame();
    click(SDL_MOUSEBUTTONUP, open_field());
    frame();
    frame();
  }
  /// Segments the player sees: the fills of the layout that is shown.
  static int segments_shown() {
    stageBar* sb = stageBar::instance;
    if (!sb) return 0;
    if (sb->box3 && sb->box3->active_in_hierarchy()) return static_cast<int>(sb->ar_box3_bar.size());
    if (sb->box2 && sb->box2->active_in_hierarchy()) return static_cast<int>(sb->ar_box2_bar.size());
    return 0;
  }
};

TEST_F(StageBarLaunchTest, AStageOfThreeSubStagesShowsThreeSegmentsOnTheFirstRunAndAfterAReload) {
  struct Case { int stage, segments; };
  for (const Case c : {Case{5, 3}, Case{4, 2}, Case{10, 3}}) {
    SCOPED_TRACE(c.stage);
    store.set_int("bestStage", c.stage);
    load();  // a launch: the HUD has never been open
    ASSERT_EQ(g().playStage, c.stage);
    tap_to_play();
    ASSERT_EQ(g().st_game(), game::en_game::game);
    EXPECT_EQ(game::maxStageSub, c.segments);
    EXPECT_EQ(segments_shown(), c.segments) << "after a launch";

    scenes::load_scene_now("game");  // what a language change does
    run_frames(1);
    tap_to_play();
    ASSERT_EQ(g().st_game(), game::en_game::game);
    EXPECT_EQ(segments_shown(), c.segments) << "after a reload";
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace unveil::testing
