#pragma once
// Engine side of platform/input.h: the loop applies queued events at the start of each frame.
// An input log (the program's --record / --replay) watches the events as they are applied and
// queues them back in the same order.
#include <functional>

#include "platform/math.h"

namespace unveil {

/// One pointer or key event as the loop applies it. `code` is the finger id (-1: every finger,
/// for a cancel) or, for a key, the key code.
struct InputEvent {
  enum class Kind { down, move, up, cancel, key };
  Kind kind = Kind::down;
  int code = 0;
  vec2 position;
};

namespace input {
// Event sources (the window, the page, a scripted player, a test). Finger 0 is the mouse; real
// touches take other ids.
void queue_pointer_down(int finger_id, vec2 position);
void queue_pointer_move(int finger_id, vec2 position);
void queue_pointer_up(int finger_id, vec2 position);
/// The touch ends without a lift (the window lost focus, the system took the gesture): it releases
/// the primary pointer it holds, and no control it rests on is clicked.
void queue_pointer_cancel(int finger_id);
/// Every touch and a held mouse button, at once.
void queue_cancel_all();
void queue_key_down(int key_code);
/// Forgets all state and queued events (scene tests, a new run of the program).
void reset();
}  // namespace input

namespace detail {
void input_begin_frame();
/// Called with every event in the order the frame applies it; empty: none watches.
void set_input_observer(std::function<void(const InputEvent&)> observer);
/// Queues `e` as a source would.
void queue_input_event(const InputEvent& e);
/// Drops the events queued for the next frame (a replay in a window ignores the window's own).
void drop_queued_input();
}  // namespace detail

}  // namespace unveil
