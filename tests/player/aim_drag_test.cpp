// The drag that aims the blade, driven by SDL events through the pump as the window's loop does:
// the same finger movement moves the blade the same at every frame rate and on every screen size
// and density, and at 720 x 1280 and 60 fps exactly by the blade's own gains.
#include <SDL.h>

#include <cmath>
#include <vector>

#include "engine/core/install.h"
#include "engine/headless/headless_device.h"
#include "player/blade_fixture.h"
#include "support/sdl_input.h"

namespace unveil::testing {
namespace {

class AimDragTest : public WithSdlEvents<BladeTest> {
 protected:
  void SetUp() override {
    WithSdlEvents::SetUp();
    install_device(&dev);
  }
  void TearDown() override {
    install_device(nullptr);
    WithSdlEvents::TearDown();
  }

  /// The screen: `w` x `h` drawable pixels shown in a window of `w / dpr` x `h / dpr` points.
  void screen(int w, int h, float dpr = 1) {
    dev.set_screen(w, h);
    space = {w, h, static_cast<int>(std::lround(w / dpr)), static_cast<int>(std::lround(h / dpr))};
  }
  /// A finger at a share of the screen (origin bottom-left), as SDL gives touches.
  static void finger(Uint32 type, vec2 share) { push_finger(type, 5, share, 1, 1); }
  /// The mouse at a share of the screen, in window points as SDL gives them.
  void mouse(Uint32 type, vec2 share) {
    SDL_Event e{};
    e.type = type;
    const int x = static_cast<int>(std::lround(share.x * static_cast<float>(space.window_width)));
    const int y = static_cast<int>(std::lround((1.0f - share.y) * static_cast<float>(space.window_height)));
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  /// A new world for the next case of a table (the first case's is SetUp's).
  void fresh() {
    if (fresh_++ == 0) return;
    TearDown();
    SetUp();
  }
  void frame(float dt = kFrame) { sdl_frames(1, space, dt); }

  /// Presses at `from` and drags by `by` (shares of the screen) in even steps over `seconds` at
  /// frames of `dt`; the blade's move from the press to the end.
  vec3 drag_over(vec2 from, vec2 by, float seconds, float dt, bool touch) {
    auto send = [&](Uint32 mouse_type, Uint32 finger_type, vec2 at) {
      if (touch) finger(finger_type, at);
      else mouse(mouse_type, at);
    };
    send(SDL_MOUSEBUTTONDOWN, SDL_FINGERDOWN, from);
    frame(dt);
    const vec3 start = blade().position();
    const int n = static_cast<int>(std::lround(seconds / dt));
    for (int i = 1; i <= n; ++i) {
      send(SDL_MOUSEMOTION, SDL_FINGERMOTION, from + by * (static_cast<float>(i) / static_cast<float>(n)));
      frame(dt);
    }
    const vec3 end = blade().position();
    send(SDL_MOUSEBUTTONUP, SDL_FINGERUP, from + by);
    frame(dt);
    return end - start;
  }

  HeadlessDevice dev;
  int fresh_ = 0;
  InputSpace space{720, 1280, 720, 1280};
};

TEST_F(AimDragTest, TheSameDragMovesTheBladeTheSameAtEveryFrameRate) {
  // 400 reference pixels up and 100 to the left in a fifth of a second: at 15 fps each frame moves
  // 133 pixels, more than a 60 fps frame may move before it counts as a jump.
  const vec2 by{-100.0f / 720, 400.0f / 1280};
  const float want_y = 400 * pointer::kHeightPerPixel / 60, want_x = -100 * pointer::kSidewaysPerPixel;
  for (int fps : {15, 30, 60, 120}) {
    SCOPED_TRACE(fps);
    fresh();
    start_run();
    // The drag starts at the fixed-step phase it was written against: at 120 fps the blade's
    // end point depends on where the physics steps fall within the drag's last frames.
    run_frames(7);
    map::gapY = 2.5f;  // room above the tower for the whole drag, where nothing is cut
    const vec3 moved = drag_over({0.5f, 0.5f}, by, 0.2f, 1.0f / static_cast<float>(fps), false);
    EXPECT_NEAR(moved.y, want_y, 1e-4);
    EXPECT_NEAR(moved.x, want_x, 1e-4);
  }
}

TEST_F(AimDragTest, TheSameFingerDistanceMovesTheBladeTheSameOnEverySizeAndDensity) {
  struct Screen { int w, h; float dpr; };
  // The reference phone; a 1080-wide phone browser at three device pixels per CSS pixel; a
  // 1440-wide tablet window at two.
  const Screen screens[] = {{720, 1280, 1}, {1080, 2340, 3}, {1440, 2560, 2}};
  const vec2 ref{-100, 192};  // the finger's move in reference pixels (a 720-wide screen's)
  for (bool touch : {true, false}) {
    for (const Screen& s : screens) {
      SCOPED_TRACE(::testing::Message() << s.w << "x" << s.h << (touch ? " touch" : " mouse"));
      fresh();
      screen(s.w, s.h, s.dpr);
      start_run();
      map::gapY = 1.2f;  // room above the tower for the whole drag, where nothing is cut
      const float px = static_cast<float>(s.w) / 720;  // screen pixels per reference pixel
      const vec2 by{ref.x * px / static_cast<float>(s.w), ref.y * px / static_cast<float>(s.h)};
      const vec3 moved = drag_over({0.5f, 0.4f}, by, 0.5f, kFrame, touch);
      EXPECT_NEAR(moved.x, ref.x * pointer::kSidewaysPerPixel, 1e-4);
      EXPECT_NEAR(moved.y, ref.y * pointer::kHeightPerPixel / 60, 1e-4);
    }
  }
}

TEST_F(AimDragTest, AFastFlickOnADenseScreenIsADragNotAJump) {
  // 101 device pixels in one frame on a 1080-wide DPR 3 screen: a third of a CSS centimetre,
  // 67 reference pixels, which counts; 101 reference pixels in one 60 fps frame is a jump.
  struct Case { int w, h; float dpr; bool counts; };
  for (const Case c : {Case{1080, 2340, 3, true}, Case{720, 1280, 1, false}}) {
    SCOPED_TRACE(c.w);
    fresh();
    screen(c.w, c.h, c.dpr);
    start_run();
    map::gapY = 1.0f;
    const float share = 101.0f / static_cast<float>(c.h);
    finger(SDL_FINGERDOWN, {0.5f, 0.5f});
    frame();
    finger(SDL_FINGERMOTION, {0.5f, 0.5f});  // the drag is under way
    frame();
    const float y0 = blade().position().y;
    finger(SDL_FINGERMOTION, {0.5f, 0.5f + share});
    frame();
    const float rose = blade().position().y - y0;
    if (c.counts) {
      EXPECT_NEAR(rose, 101 * (720.0f / 1080) * pointer::kHeightPerPixel / 60, 2e-3);
    }
    else EXPECT_FLOAT_EQ(rose, 0);
    finger(SDL_FINGERUP, {0.5f, 0.5f + share});
    frame();
  }
}

}  // namespace
}  // namespace unveil::testing
