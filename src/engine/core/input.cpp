#include "platform/input.h"

#include <algorithm>
#include <functional>

#include "engine/core/input_state.h"

namespace unveil {
namespace {
using EventKind = InputEvent::Kind;
struct State {
  std::vector<InputEvent> queue;
  std::function<void(const InputEvent&)> observer;
  std::vector<Touch> touches;
  std::vector<int> keys_down;
  bool primary_down = false, primary_held = false, primary_up = false;
  int primary = -1;  // the finger that holds the primary pointer, -1 while none does
  bool mouse_last = true;
  vec2 mouse;
};
State& st() {
  static State s;
  return s;
}
Touch* find(int finger) {
  for (auto& t : st().touches)
    if (t.finger_id == finger) return &t;
  return nullptr;
}
}  // namespace

namespace detail {
void input_begin_frame() {
  State& s = st();
  // Touches that ended last frame leave; the rest are stationary until an event says otherwise.
  std::erase_if(s.touches, [](const Touch& t) { return t.phase == TouchPhase::ended || t.phase == TouchPhase::canceled; });
  for (auto& t : s.touches) t.phase = TouchPhase::stationary;
  s.keys_down.clear();
  s.primary_down = s.primary_up = false;
  for (const InputEvent& e : s.queue) {
    if (s.observer) s.observer(e);
    if (e.kind != EventKind::key && e.kind != EventKind::cancel) s.mouse_last = e.code == 0;
    switch (e.kind) {
      case EventKind::down:
        if (Touch* t = find(e.code)) { t->phase = TouchPhase::began; t->position = e.position; }
        else s.touches.push_back({e.code, e.position, TouchPhase::began});
        // The first finger down while none holds the primary pointer takes it until it lifts (a
        // second down of that finger, its lift lost, is a new press).
        if (s.primary < 0 || s.primary == e.code) {
          s.primary = e.code;
          s.primary_down = true;
          s.primary_held = true;
          s.mouse = e.position;
        }
        break;
      case EventKind::move:
        if (Touch* t = find(e.code)) {
          t->position = e.position;
          if (t->phase != TouchPhase::began) t->phase = TouchPhase::moved;
        }
        // A hovering mouse moves the pointer too; while a finger holds it, only that finger does.
        if (e.code == s.primary || (s.primary < 0 && e.code == 0)) s.mouse = e.position;
        break;
      case EventKind::up:
        if (Touch* t = find(e.code)) { t->position = e.position; t->phase = TouchPhase::ended; }
        if (e.code == s.primary) { s.primary = -1; s.primary_up = true; s.primary_held = false; s.mouse = e.position; }
        break;
      case EventKind::cancel:
        // A cancelled touch releases as a lift does, but leaves no click behind (its phase says so).
        for (Touch& t : s.touches)
          if ((e.code < 0 || t.finger_id == e.code) && t.phase != TouchPhase::ended) t.phase = TouchPhase::canceled;
        if (s.primary >= 0 && (e.code < 0 || e.code == s.primary)) {
          s.primary = -1;
          s.primary_up = true;
          s.primary_held = false;
        }
        break;
      case EventKind::key:
        s.keys_down.push_back(e.code);
        break;
    }
  }
  s.queue.clear();
}
void set_input_observer(std::function<void(const InputEvent&)> observer) { st().observer = std::move(observer); }
void queue_input_event(const InputEvent& e) { st().queue.push_back(e); }
void drop_queued_input() { st().queue.clear(); }
}  // namespace detail

namespace input {
bool get_mouse_button_down(int button) { return button == 0 && st().primary_down; }
bool get_mouse_button(int button) { return button == 0 && st().primary_held; }
bool get_mouse_button_up(int button) { return button == 0 && st().primary_up; }
vec2 mouse_position() { return st().mouse; }
bool mouse_moved_last() { return st().mouse_last; }
const std::vector<Touch>& touches() { return st().touches; }
int touch_count() { return static_cast<int>(st().touches.size()); }
bool get_key_down(int key_code) {
  auto& k = st().keys_down;
  return std::find(k.begin(), k.end(), key_code) != k.end();
}
void queue_pointer_down(int finger_id, vec2 p) { st().queue.push_back({EventKind::down, finger_id, p}); }
void queue_pointer_move(int finger_id, vec2 p) { st().queue.push_back({EventKind::move, finger_id, p}); }
void queue_pointer_up(int finger_id, vec2 p) { st().queue.push_back({EventKind::up, finger_id, p}); }
void queue_pointer_cancel(int finger_id) { st().queue.push_back({EventKind::cancel, finger_id, {}}); }
void queue_cancel_all() { st().queue.push_back({EventKind::cancel, -1, {}}); }
void queue_key_down(int key_code) { st().queue.push_back({EventKind::key, key_code, {}}); }
void reset() {
  auto observer = std::move(st().observer);  // the log outlives a scene reset
  st() = State{};
  st().observer = std::move(observer);
}
}  // namespace input

}  // namespace unveil
