#pragma once
// SDL's own input events for a window of w x h pixels, pushed onto SDL's queue as the platform
// would deliver them (positions given in pixels with the origin bottom-left, as the game reads them).
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/math.h"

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

}  // namespace unveil::testing
