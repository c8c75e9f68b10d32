// Touches to presses, clicks, drags and focus; the raycast and the typed-text queue.
#include "engine/ui/event_system.h"

#include <algorithm>
#include <utility>

#include "engine/ui/ui_input.h"
#include "engine/ui/ui_tree.h"
#include "platform/input.h"
#include "platform/ui.h"
#include "platform/new_game.h"

namespace unveil {
namespace {

// Focus and queued input sit outside any one event_system, so input fields and the platform's
// queue functions reach them without knowing which one is acting.
struct SharedInput {
  Ref<input_field> focused;
  std::vector<ui_detail::TextEvent> queue;
};
// A function-local static is built on the first call, so a call made while other globals are still
// being set up finds it ready.
SharedInput& shared() {
  static SharedInput s;
  return s;
}

/// The first component of type T on `o` or above it, stopping at the canvas.
template <class T>
T* handler_above(Object* o) {
  for (; o; o = o->parent()) {
    // A disabled handler is passed over and the walk goes on upwards; the canvas object's own
    // components are still tried before it stops.
    if (auto* t = o->get_component<T>(); t && t->enabled()) return t;
    if (o->get_component<canvas>()) break;
  }
  return nullptr;
}

/// The button a press on `o` goes to: the first button above it; a non-interactable one swallows
/// the press.
button* button_above(Object* o) {
  button* b = handler_above<button>(o);
  return b && b->interactable ? b : nullptr;
}

}  // namespace

namespace ui_detail {
void set_focused(input_field* f) {
  input_field* old = shared().focused.get();
  // The old field's blur() empties the slot through clear_focused and runs its on_end_edit
  // handlers, all before the new field is recorded.
  if (old && old != f) old->blur();
  shared().focused = f;
}
void clear_focused(input_field* f) {
  // The comparison keeps a field from wiping out a focus that another one holds by now.
  if (shared().focused.get() == f) shared().focused = nullptr;
}
input_field* focused() { return shared().focused.get(); }
// Leaves an empty queue behind, so text queued by a handler while this batch is applied waits for
// the next update instead of growing the vector being looped over.
std::vector<TextEvent> take_text_events() { return std::exchange(shared().queue, {}); }
}  // namespace ui_detail

namespace ui {

Object* raycast(vec2 p) { return ui_detail::hit_at(p); }

bool is_pointer_over(int finger_id) {
  for (const Touch& t : input::touches())
    if (t.finger_id == finger_id) return raycast(t.position) != nullptr;
  return false;
}

void queue_text_input(std::string_view utf8) {
  ui_detail::TextEvent e;
  e.text = utf8;
  shared().queue.push_back(std::move(e));
}

void queue_edit_key(edit_key k) {
  ui_detail::TextEvent e;
  e.is_key = true;
  e.key = k;
  shared().queue.push_back(std::move(e));
}

bool text_input_active() {
  input_field* f = shared().focused.get();
  return f && f->is_active_and_enabled();
}

void reset_input() {
  // Blurring first clears the field's own focused_ flag and fires on_end_edit; the assignment
  // below then also drops whatever those handlers queued.
  if (input_field* f = shared().focused.get()) f->blur();
  shared() = SharedInput{};
}

}  // namespace ui

// ---------------------------------------------------------------------------------------------

void event_system::awake() {
  if (!current) current = this;
}

void event_system::on_destroy() {
  if (current == this) current = nullptr;
}

// The pressed and hovered flags live in the buttons, so they are taken back here before the
// pointers to them are dropped. No click is fired.
void event_system::on_disable() {
  for (auto& p : pointers_)
    if (p.pressed) p.pressed->pressed_ = false;
  pointers_.clear();
  if (hovered_) hovered_->hovered_ = false;
  hovered_ = nullptr;
}

// The result points into pointers_: a push_back or an erase makes it stale.
event_system::pointer* event_system::find(int finger) {
  for (auto& p : pointers_)
    if (p.finger == finger) return &p;
  return nullptr;
}

// One raycast picks the button, scroll view and field separately, so a button inside a list sets
// both pressed and scroll; move() later decides whether the touch turns into a drag.
void event_system::begin(pointer& p, vec2 pos) {
  Object* hit = ui::raycast(pos);
  p.start = p.last = pos;
  p.dragging = false;
  p.pressed = hit ? button_above(hit) : nullptr;
  if (p.pressed && !p.pressed->armed()) p.pressed = nullptr;  // shown too lately for this press to be meant for it
  p.scroll = hit ? handler_above<scroll_rect>(hit) : nullptr;
  p.field = hit ? handler_above<input_field>(hit) : nullptr;
  if (p.pressed) p.pressed->pressed_ = true;
  if (p.scroll) p.scroll->velocity = 0;  // a touch catches a moving list
  if (input_field* f = ui_detail::focused(); f && f != p.field.get()) f->blur();
}

void event_system::move(pointer& p, vec2 pos) {
  // Travel is measured from the start of the touch, so slow movement adds up: with a threshold of
  // 16, steps of 6 pixels start the drag at the third (18). Without a scroll view no drag starts.
  if (!p.dragging && p.scroll && (pos - p.start).length() > drag_threshold) {
    p.dragging = true;
    if (p.pressed) p.pressed->pressed_ = false;
    // Dropping the button and the field here is what keeps the release of a drag from clicking or
    // focusing.
    p.pressed = nullptr;
    p.field = nullptr;
    p.scroll->begin_drag();
  }
  if (p.dragging && p.scroll) {
    ui_detail::Node n;
    float k = 1;
    if (p.scroll->content && p.scroll->content->object() && ui_detail::node_of(*p.scroll->content->object(), n))
      k = n.xform.scale.y;
    // Finger travel is in screen pixels and is divided by the content's scale: 10 pixels at scale
    // 2 drag by 5. A scale of zero or less drags nothing.
    if (k > 0) p.scroll->drag_by((pos.y - p.last.y) / k);
  } else if (p.pressed) {
    Object* hit = ui::raycast(pos);
    // Sliding off only lifts the button's pressed look; p.pressed is kept, so sliding back on
    // presses it again.
    p.pressed->pressed_ = hit && button_above(hit) == p.pressed.get();
  }
  p.last = pos;
}

void event_system::end(pointer& p, vec2 pos) {
  // Handlers may change anything, this list included: act on copies.
  Ref<button> b = p.pressed;
  Ref<input_field> f = p.field;
  Ref<scroll_rect> s = p.scroll;
  if (p.dragging) {
    if (s) s->end_drag();
    return;
  }
  Object* hit = ui::raycast(pos);
  if (b) {
    b->pressed_ = false;
    if (hit && button_above(hit) == b.get() && b->is_active_and_enabled()) b->on_click.invoke();
  }
  if (f && f->is_active_and_enabled()) {
    // Cast again, because the click handlers above may have changed what lies under the finger.
    hit = ui::raycast(pos);
    if (hit && handler_above<input_field>(hit) == f.get()) f->focus();
  }
}

void event_system::update() {
  if (current && current != this) return;  // one event system acts; a second one waits
  if (!current) current = this;

  const auto& touches = input::touches();
  for (const Touch& t : touches) {
    pointer* p = find(t.finger_id);
    switch (t.phase) {
      case TouchPhase::began:
        if (!p) {
          pointers_.push_back({});
          p = &pointers_.back();
          p->finger = t.finger_id;
        }
        begin(*p, t.position);
        break;
      case TouchPhase::moved:
      case TouchPhase::stationary:
        if (p && t.position != p->last) move(*p, t.position);
        break;
      case TouchPhase::ended:
      case TouchPhase::canceled:
        if (!p) {  // down and up inside one frame: a tap all the same
          pointers_.push_back({});
          p = &pointers_.back();
          p->finger = t.finger_id;
          begin(*p, t.position);
        }
        if (t.phase == TouchPhase::ended) {
          // The last step goes through move() first, so a flick whose travel arrives only with the
          // release still counts as a drag, not a click.
          if (t.position != p->last) move(*p, t.position);
          end(*p, t.position);  // may run handlers: p is not used after it
        } else {
          if (p->pressed) p->pressed->pressed_ = false;
          if (p->dragging && p->scroll) p->scroll->end_drag();
        }
        break;
    }
  }
  // Pointers whose touch is gone (the input was reset) leave quietly.
  std::erase_if(pointers_, [&](const pointer& p) {
    // Touches that ended in this frame count as gone too, so their pointers are removed here,
    // after the loop that was using them.
    bool live = std::any_of(touches.begin(), touches.end(), [&](const Touch& t) {
      return t.finger_id == p.finger && t.phase != TouchPhase::ended && t.phase != TouchPhase::canceled;
    });
    if (!live && p.pressed) p.pressed->pressed_ = false;
    return !live;
  });

  for (auto& e : ui_detail::take_text_events()) {
    // Focus is looked up anew for each event, since an enter or a handler may have changed it.
    // With "ab", enter, "c" queued and nothing focused afterwards, "c" is dropped.
    input_field* f = ui_detail::focused();
    if (!f || !f->is_active_and_enabled()) continue;
    if (!e.is_key) f->type_text(e.text);
    else if (e.key == ui::edit_key::backspace) f->backspace();
    else f->blur();
  }

  button* over = nullptr;
  if (hover && touches.empty() && input::mouse_moved_last()) {  // a finger leaves no hover behind
    Object* hit = ui::raycast(input::mouse_position());
    over = hit ? button_above(hit) : nullptr;
  }
  if (hovered_.get() != over) {
    if (hovered_) hovered_->hovered_ = false;
    hovered_ = over;
  }
  // Set again each frame, because button::on_disable clears the flag while hovered_ may still
  // refer to that button.
  if (over) over->hovered_ = true;
}

namespace {
// The initialiser runs for its side effect, handing on_new_game the callback; nothing reads the
// constant.
[[maybe_unused]] const bool kNewGame = on_new_game([] { ui::reset_input(); });
}  // namespace

void ui::add_event_system(Object& root) { root.add_component<event_system>(); }

}  // namespace unveil
