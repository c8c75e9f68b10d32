#pragma once
// Turns SDL's event queue into the game's input events and application notifications. The mouse
// is reported as touch finger 0 (so the game behaves as on a phone); real touches keep their own
// ids from 1 up; Escape (and Android's back) is key 27. Each press counts once: the mouse events SDL
// makes from a touch, and the touches it makes from the mouse, are dropped. Losing focus cancels
// every touch and the held button.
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

/// The window as input sees it: its drawable in pixels and its size in SDL's window coordinates
/// (smaller on high-DPI displays).
struct InputSpace {
  int pixel_width = 0, pixel_height = 0;
  int window_width = 0, window_height = 0;
};

/// Drains SDL's queue. Mouse and touch positions land on the same drawable pixels, y up.
void pump_sdl_events(const SdlEventSink& sink, const InputSpace& space);

}  // namespace unveil
