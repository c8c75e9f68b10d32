#include "engine/device/sdl_events.h"

#include <SDL.h>

#include <map>

#include "engine/core/input_state.h"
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

void pump_sdl_events(const SdlEventSink& sink, const InputSpace& space) {
  const float w = static_cast<float>(space.pixel_width), h = static_cast<float>(space.pixel_height);
  // Window coordinates to pixels, per axis: a drawable rounds each side on its own.
  const float sx = space.window_width > 0 ? w / static_cast<float>(space.window_width) : 1.0f;
  const float sy = space.window_height > 0 ? h / static_cast<float>(space.window_height) : 1.0f;
  auto to_pixels = [&](int x, int y) { return vec2{static_cast<float>(x) * sx, h - static_cast<float>(y) * sy}; };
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
        // Touches SDL makes from the mouse repeat what the mouse events already said.
        if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
        // Finger coordinates are shares of the window, so they map onto the drawable directly.
        vec2 p{e.tfinger.x * w, h - e.tfinger.y * h};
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
            // Fingers and buttons held now may never report their lift: let go of them all.
            input::queue_cancel_all();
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
