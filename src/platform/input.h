#pragma once
// Input as the game reads it, one snapshot per frame: the primary pointer (first touch or left
// mouse button), the touches with finger ids, and keys (the back key is code 27). Positions are in
// screen pixels with the origin at the bottom left, y up. Sources (SDL events, a script) queue
// events through the engine (engine/core/input_state.h); the loop applies them at the start of
// each frame.
#include <vector>

#include "platform/math.h"

namespace unveil {

inline constexpr int kKeyBack = 27;

enum class TouchPhase { began, moved, stationary, ended, canceled };

struct Touch {
  int finger_id = 0;
  vec2 position;
  TouchPhase phase = TouchPhase::began;
};

namespace input {
/// The primary pointer went down / is held / went up in this frame. Only button 0 exists. The
/// primary pointer is the first finger down while no other holds it (the mouse is finger 0); it
/// stays with that finger until it lifts or is cancelled, whatever other fingers do.
bool get_mouse_button_down(int button);
bool get_mouse_button(int button);
bool get_mouse_button_up(int button);
/// The primary pointer's last position (the mouse's while no finger holds it).
vec2 mouse_position();
/// The last pointer event came from the mouse (finger 0), not from a finger: hover feedback applies.
bool mouse_moved_last();
/// Touches resting or changing in this frame (ended ones are listed in the frame they end).
const std::vector<Touch>& touches();
int touch_count();
bool get_key_down(int key_code);
}  // namespace input

}  // namespace unveil
