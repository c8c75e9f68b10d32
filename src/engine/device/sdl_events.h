#pragma once
// Turns SDL's event queue into the game's input events and application notifications. The mouse
// is reported as touch finger 0 (so the game behaves as on a phone); real touches keep their own
// ids from 1 up; Escape (and Android's back) is key 27.
#include <functional>

namespace unveil {

struct SdlEventSink {
  std::function<void()> quit;
  /// The window lost focus or was minimised (true), or came back (false).
  std::function<void(bool paused)> application_pause;
  /// New drawable size in pixels.
  std::function<void(int width, int height)> resized;
  /// Text typed into a focused input field (UTF-8).
  std::function<void(const char* utf8)> text_input;
  /// Backspace (true) or Enter (false) pressed while text input runs.
  std::function<void(bool backspace)> edit_key;
};

/// Drains SDL's queue. `window_height` is the drawable height in pixels (input y points up).
/// `scale` converts window coordinates to drawable pixels (high-DPI windows).
void pump_sdl_events(const SdlEventSink& sink, int window_height, float scale);

}  // namespace unveil
