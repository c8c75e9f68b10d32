#pragma once
// The event system's shared state: the focused input field and the queue of typed text.
#include <string>
#include <vector>

#include "engine/ui/event_system.h"

namespace unveil::ui_detail {

struct TextEvent {
  bool is_key = false;
  ui::edit_key key = ui::edit_key::backspace;
  std::string text;
};

void set_focused(input_field* f);
void clear_focused(input_field* f);
input_field* focused();
std::vector<TextEvent> take_text_events();

}  // namespace unveil::ui_detail
