// Touch through the real backend: SDL events pushed onto SDL's queue and drained by
// pump_sdl_events, as the window's loop does, on the real game scene.
#include <SDL.h>

#include <vector>

#include "engine/core/input_state.h"
#include "engine/ui/event_system.h"
#include "player/blade_fixture.h"
#include "ui/androidEscapeBase.h"
#include "ui/ui_pointerState.h"
#include "support/sdl_input.h"

namespace unveil::testing {
namespace {

class TouchTest : public WithSdlEvents<BladeTest> {
 protected:
  static constexpr int kW = 720, kH = 1280;  // the headless screen, in pixels


  /// A finger event at a pixel of the screen (origin bottom-left), as SDL gives it: shares of the window.
  static void finger(Uint32 type, SDL_FingerID id, vec2 px, SDL_TouchID device = 1) {
    push_finger(type, id, px, kW, kH, device);
  }
  /// A left-button or motion event of the mouse at a pixel; `which` SDL_TOUCH_MOUSEID marks one SDL
  /// made from a touch.
  static void mouse(Uint32 type, vec2 px, Uint32 which = 0) { push_mouse(type, px, kH, which); }
  static void focus_lost() {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
  }
  /// One frame of the window's loop: SDL's queue drained, then the world stepped.
  static void frame(int n = 1) { sdl_frames(n, {kW, kH, kW, kH}); }

  /// The blade's track over a drag of whole-pixel steps, after a press at kPlay. `press`,
  /// `move` and `lift` send the primary pointer's events; `extra` runs before each frame's pump.
  template <class Press, class Move, class Extra>
  std::vector<vec3> track(Press press, Move move, Extra extra) {
    std::vector<vec3> out;
    vec2 at = kPlay;
    press(at);
    frame();
    for (int i = 0; i < 12; ++i) {
      at = at + vec2{i < 6 ? 9.0f : -5.0f, -7.0f};
      move(at);
      extra(i);
      frame();
      out.push_back(blade().position());
    }
    return out;
  }
};

TEST_F(TouchTest, ATapOnThePlayAreaStartsARunAndATapOnAButtonDoesNot) {
  load();
  std::vector<button*> buttons;
  ui_manager::getGbj("main")->get_components_in_children(buttons);
  ASSERT_FALSE(buttons.empty());
  const vec2 on_button = buttons[0]->object()->get_component<rect_transform>()->screen_rect().center();
  ASSERT_EQ(ui::raycast(kPlay), nullptr);

  finger(SDL_FINGERDOWN, 41, on_button);
  frame();
  EXPECT_TRUE(ui_pointerState::isPointerOnUI()) << "the finger rests on a control";
  EXPECT_TRUE(input::get_mouse_button(0)) << "the first touch is the primary pointer";
  finger(SDL_FINGERUP, 41, on_button);
  frame();
  EXPECT_EQ(g().st_game(), game::en_game::main);
  // The click may have opened a screen over the main one: close it as a player would.
  while (androidEscapeBase::ar_focus.size() > 1) {
    input::queue_key_down(kKeyBack);
    frame();
  }

  finger(SDL_FINGERDOWN, 42, kPlay);
  mouse(SDL_MOUSEBUTTONDOWN, kPlay, SDL_TOUCH_MOUSEID);  // SDL's copy of the same press
  frame();
  EXPECT_EQ(g().st_game(), game::en_game::game);
  EXPECT_EQ(input::touch_count(), 1) << "the copy is not a second pointer";
  EXPECT_EQ(input::mouse_position(), kPlay);
}

TEST_F(TouchTest, AOneFingerDragMovesTheBladeExactlyAsTheMouseAndASecondFingerIsIgnored) {
  start_run();
  const std::vector<vec3> by_mouse = track([](vec2 p) { mouse(SDL_MOUSEBUTTONDOWN, p); },
                                           [](vec2 p) { mouse(SDL_MOUSEMOTION, p); }, [](int) {});
  ASSERT_GT(by_mouse.back().x - by_mouse.front().x, 0.05f) << "the drag moves the blade sideways";
  ASSERT_LT(by_mouse.back().y, by_mouse.front().y) << "and down";

  TearDown();
  SetUp();
  start_run();
  vec2 other{200, 300};
  const std::vector<vec3> by_touch = track(
      [](vec2 p) { finger(SDL_FINGERDOWN, 7, p); }, [](vec2 p) { finger(SDL_FINGERMOTION, 7, p); },
      [&](int i) {
        // A second finger lands and wanders far and wide; so does SDL's mouse copy of the first.
        if (i == 2) finger(SDL_FINGERDOWN, 8, other);
        else if (i > 2) finger(SDL_FINGERMOTION, 8, other = other + vec2{40, 90});
        mouse(SDL_MOUSEMOTION, {700, 1200}, SDL_TOUCH_MOUSEID);
      });
  // Touch shares of the window come back as the same pixels up to rounding: a few ulps of world space.
  ASSERT_EQ(by_touch.size(), by_mouse.size());
  for (size_t i = 0; i < by_mouse.size(); ++i)
    EXPECT_LT((by_touch[i] - by_mouse[i]).length(), 1e-5f) << "frame " << i;
  EXPECT_TRUE(p().isDown);

  // The lift ends the drag; the second finger, still down, never takes the blade.
  finger(SDL_FINGERUP, 7, kPlay);
  frame();
  EXPECT_FALSE(p().isDown);
  const vec3 rest = blade().position();
  for (int i = 0; i < 5; ++i) {
    finger(SDL_FINGERMOTION, 8, other = other + vec2{-30, -40});
    frame();
  }
  // The wandering finger would move it by whole rows; what is left is the world's rounding.
  EXPECT_LT((blade().position() - rest).length(), 1e-5f);
  EXPECT_FALSE(input::get_mouse_button(0));
}

TEST_F(TouchTest, LosingFocusMidDragReleasesTheBladeAndTheNextTouchTakesItAgain) {
  start_run();
  finger(SDL_FINGERDOWN, 3, kPlay);
  frame();
  finger(SDL_FINGERMOTION, 3, kPlay + vec2{10, 0});
  frame();
  ASSERT_TRUE(p().isDown);
  focus_lost();
  frame();
  EXPECT_FALSE(p().isDown);
  EXPECT_FALSE(input::get_mouse_button(0));
  finger(SDL_FINGERUP, 3, kPlay);  // the lift SDL may still report afterwards changes nothing
  frame();
  EXPECT_FALSE(input::get_mouse_button_up(0));

  finger(SDL_FINGERDOWN, 4, kPlay);
  frame();
  EXPECT_TRUE(p().isDown);
  EXPECT_TRUE(input::get_mouse_button(0));
}

TEST_F(TouchTest, TouchesAndTheMouseLandOnTheSamePixelsInEveryWindowSize) {
  // A window of w x h points whose drawable has about `scale` pixels per point.
  struct Case { int w, h; float scale; };
  for (Case c : {Case{720, 1280, 1}, Case{360, 640, 2}, Case{1280, 720, 1.5f}, Case{412, 915, 2.625f}}) {
    input::reset();
    const int pw = static_cast<int>(static_cast<float>(c.w) * c.scale), ph = static_cast<int>(static_cast<float>(c.h) * c.scale);
    const int wx = c.w / 4, wy = c.h / 5;  // a point of the window, y down
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = wx;
    e.button.y = wy;
    SDL_PushEvent(&e);
    pump_sdl_events({}, {pw, ph, c.w, c.h});
    detail::input_begin_frame();
    const vec2 by_mouse = input::mouse_position();
    EXPECT_NEAR(by_mouse.x, static_cast<float>(wx * pw) / static_cast<float>(c.w), 1e-3f);
    EXPECT_NEAR(by_mouse.y, static_cast<float>(ph) - static_cast<float>(wy * ph) / static_cast<float>(c.h), 1e-3f);

    input::reset();
    e = SDL_Event{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = 1;
    e.tfinger.x = static_cast<float>(wx) / static_cast<float>(c.w);
    e.tfinger.y = static_cast<float>(wy) / static_cast<float>(c.h);
    SDL_PushEvent(&e);
    pump_sdl_events({}, {pw, ph, c.w, c.h});
    detail::input_begin_frame();
    EXPECT_NEAR(input::mouse_position().x, by_mouse.x, 1e-2f) << c.w << "x" << c.h << " @" << c.scale;
    EXPECT_NEAR(input::mouse_position().y, by_mouse.y, 1e-2f) << c.w << "x" << c.h << " @" << c.scale;
  }
  // The touch SDL makes of a mouse press is the same press.
  input::reset();
  mouse(SDL_MOUSEBUTTONDOWN, kPlay);
  finger(SDL_FINGERDOWN, 1, kPlay, SDL_MOUSE_TOUCHID);
  pump_sdl_events({}, {kW, kH, kW, kH});
  detail::input_begin_frame();
  EXPECT_EQ(input::touch_count(), 1);
}

}  // namespace
}  // namespace unveil::testing
