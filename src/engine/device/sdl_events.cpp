#include "engine/device/sdl_events.h"

#include <SDL.h>

#include <map>

#include "platform/input.h"

namespace unveil {
namespace {
// SDL finger ids are opaque 64-bit values: give each a small id of its own from 1 up.
int finger_id(SDL_FingerID f) {
  static std::map<SDL_FingerID, int> ids;
  auto it = ids.find(f);
  if (it != ids.end()) return it->second;
  int next = 1;
  for (auto& [k, v] : ids) next = std::max(next, v + 1);
  if (ids.size() > 32) ids.clear();
  ids[f] = next;
  return next;
}
}  // namespace

void pump_sdl_events(const SdlEventSink& sink, int window_height, float scale) {
  auto to_pixels = [&](int x, int y) {
    return vec2{static_cast<float>(x) * scale, static_cast<float>(window_height) - static_cast<float>(y) * scale};
  };
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        if (sink.quit) sink.quit();
        break;
      case SDL_MOUSEBUTTONDOWN:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          input::queue_pointer_down(0, to_pixels(e.button.x, e.button.y));
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.button == SDL_BUTTON_LEFT && e.button.which != SDL_TOUCH_MOUSEID)
          input::queue_pointer_up(0, to_pixels(e.button.x, e.button.y));
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) input::queue_pointer_move(0, to_pixels(e.motion.x, e.motion.y));
        break;
      case SDL_FINGERDOWN:
      case SDL_FINGERMOTION:
      case SDL_FINGERUP: {
        int w = 0, h = 0;
        if (SDL_Window* win = SDL_GetWindowFromID(e.tfinger.windowID)) SDL_GetWindowSize(win, &w, &h);
        vec2 p = to_pixels(static_cast<int>(e.tfinger.x * static_cast<float>(w)), static_cast<int>(e.tfinger.y * static_cast<float>(h)));
        int id = finger_id(e.tfinger.fingerId);
        if (e.type == SDL_FINGERDOWN) input::queue_pointer_down(id, p);
        else if (e.type == SDL_FINGERUP) input::queue_pointer_up(id, p);
        else input::queue_pointer_move(id, p);
        break;
      }
      case SDL_KEYDOWN:
        if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
          input::queue_key_down(kKeyBack);
        if (sink.edit_key && SDL_IsTextInputActive()) {
          if (e.key.keysym.sym == SDLK_BACKSPACE) sink.edit_key(true);
          else if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) sink.edit_key(false);
        }
        break;
      case SDL_TEXTINPUT:
        if (sink.text_input) sink.text_input(e.text.text);
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_FOCUS_LOST:
          case SDL_WINDOWEVENT_MINIMIZED:
            if (sink.application_pause) sink.application_pause(true);
            break;
          case SDL_WINDOWEVENT_FOCUS_GAINED:
          case SDL_WINDOWEVENT_RESTORED:
            if (sink.application_pause) sink.application_pause(false);
            break;
          case SDL_WINDOWEVENT_SIZE_CHANGED:
            if (sink.resized) {
              SDL_Window* win = SDL_GetWindowFromID(e.window.windowID);
              int w = e.window.data1, h = e.window.data2;
              if (win) SDL_GL_GetDrawableSize(win, &w, &h);
              sink.resized(w, h);
            }
            break;
          default:
            break;
        }
        break;
      default:
        break;
    }
  }
}

}  // namespace unveil
