#pragma once
// SDL's own input events for a window of w x h pixels, pushed onto SDL's queue as the platform
// would deliver them (positions given in pixels with the origin bottom-left, as the game reads them).
#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/device/sdl_events.h"
#include "platform/math.h"
#include "engine/core/world.h"

namespace unveil::testing {

/// A finger event: SDL gives shares of the window, y down.
inline void push_finger(Uint32 type, SDL_FingerID id, vec2 px, int w, int h, SDL_TouchID device = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = id;
  e.tfinger.x = px.x / static_cast<float>(w);
  e.tfinger.y = 1.0f - px.y / static_cast<float>(h);
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

/// A left-button or motion event of the mouse at a pixel; `which` SDL_TOUCH_MOUSEID marks one SDL
/// made from a touch.
inline void push_mouse(Uint32 type, vec2 px, int h, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  const int x = static_cast<int>(px.x), y = static_cast<int>(static_cast<float>(h) - px.y);
  if (type == SDL_MOUSEMOTION) {
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.which = which;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = x;
    e.button.y = y;
  }
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

/// A fixture on `Base` whose tests have SDL's event queue up and empty, with frames of the window's
/// loop: SDL's queue drained into the game's input, then the world stepped.
template <class Base>
class WithSdlEvents : public Base {
 protected:
  void SetUp() override {
    Base::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
  }
  void TearDown() override {
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    Base::TearDown();
  }
  /// `n` frames of `dt` on a window of `space` (by default the 720 x 1280 screen at one pixel per point).
  static void sdl_frames(int n, const InputSpace& space = {720, 1280, 720, 1280}, float dt = 1.0f / 60.0f) {
    for (int i = 0; i < n; ++i) {
      pump_sdl_events({}, space);
      World::get().frame(dt);
    }
  }
};

}  // namespace unveil::testing
