// The sideways hint, driven by the mouse through SDL's queue: a finger that steers a standing
// tower for a second is told to drag sideways, after a launch and after a scene reload (a
// language change builds the blade afresh at the centre); a sideways drag turns the tower and
// the hint goes.
#include <SDL.h>

#include <cmath>

#include "hud/hint_sideways.h"
#include "player/pointer.h"
#include "ui/ui_fixture.h"
#include "support/sdl_input.h"

namespace unveil::testing {
namespace {

class HintSidewaysTest : public WithSdlEvents<ScreensTest> {
 protected:
  static void mouse(Uint32 type, vec2 px) { push_mouse(type, px, 1280); }
  static void frames(int n) { sdl_frames(n); }
  bool shown() {
    Object* o = control("game", "hint_sideways");
    return o && o->active_in_hierarchy();
  }
  /// From the main screen: a click starts the run, then the finger goes down and is held still.
  void start_and_hold() {
    mouse(SDL_MOUSEBUTTONDOWN, open_field());
    frames(1);
    mouse(SDL_MOUSEBUTTONUP, open_field());
    frames(2);
    ASSERT_EQ(g().st_game(), game::en_game::game);
    mouse(SDL_MOUSEBUTTONDOWN, open_field());
    frames(1);
    ASSERT_TRUE(pointer::instance->isDown);
  }
};

TEST_F(HintSidewaysTest, AFingerSteeringAStandingTowerIsToldToDragSidewaysUntilItTurns) {
  for (bool reload : {false, true}) {
    SCOPED_TRACE(reload ? "after a scene reload" : "after a launch");
    load();
    if (reload) {
      scenes::load_scene_now("game");  // what a language change does
      run_frames(1);
    }
    ASSERT_LT(std::fabs(pointer::instance->xr()), hint_sideways::kStillX) << "the tower stands still";
    start_and_hold();
    frames(static_cast<int>(hint_sideways::kDelay * 60) - 6);
    EXPECT_FALSE(shown()) << "not before the delay";
    frames(12);
    EXPECT_TRUE(shown()) << "a second of steering a standing tower";

    vec2 at = open_field();
    for (int i = 0; i < 6; ++i) {
      at = at + vec2{10, 0};
      mouse(SDL_MOUSEMOTION, at);
      frames(1);
    }
    EXPECT_GT(pointer::instance->xr(), hint_sideways::kStillX) << "the drag moved the blade sideways";
    EXPECT_FALSE(shown()) << "the tower turns: the hint goes";
    frames(90);
    EXPECT_FALSE(shown()) << "and stays gone while it turns";
    mouse(SDL_MOUSEBUTTONUP, at);
    frames(1);
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace unveil::testing
