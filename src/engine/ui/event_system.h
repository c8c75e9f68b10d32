#pragma once
// The engine's event system and the platform's side of the UI's input: what the window, the
// browser page and the tests feed it, and what the platform asks of it. The game adds the event
// system with ui::add_event_system and asks ui::is_pointer_over (platform/ui.h).
#include <string_view>
#include <vector>

#include "platform/ui.h"

namespace unveil {

/// Turns the touches of each frame into presses, clicks, drags and focus. One per scene.
class event_system : public Behaviour<event_system> {
 public:
  static inline event_system* current = nullptr;
  /// Pixels a touch must travel before a press inside a scroll view becomes a drag.
  float drag_threshold = 16;
  /// Mouse hover feedback (desktop).
  bool hover = true;

  void awake() override;
  void on_destroy() override;
  void update() override;
  void on_disable() override;

 private:
  struct pointer {
    int finger = 0;
    Ref<button> pressed;
    Ref<scroll_rect> scroll;
    Ref<input_field> field;
    vec2 start, last;
    bool dragging = false;
  };
  pointer* find(int finger);
  void begin(pointer& p, vec2 pos);
  void move(pointer& p, vec2 pos);
  void end(pointer& p, vec2 pos);
  std::vector<pointer> pointers_;
  Ref<button> hovered_;
};

namespace ui {
/// The topmost raycast-blocking graphic under a screen position (pixels), or null.
Object* raycast(vec2 screen_px);

/// Text typed by the platform (UTF-8) and editing keys, applied to the focused field in the
/// event system's next update.
enum class edit_key { backspace, enter };
void queue_text_input(std::string_view utf8);
void queue_edit_key(edit_key k);
/// Whether an input field has focus (the platform shows its keyboard / starts text input).
bool text_input_active();
/// Drops queued text and focus (tests, scene loads).
void reset_input();
}  // namespace ui

}  // namespace unveil
