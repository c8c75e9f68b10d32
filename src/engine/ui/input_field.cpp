/*
 * Edits the value of a one-line text field as UTF-8, one code point at a time. Each change to
 * value_ is followed by refresh(), which rewrites the label and placeholder, and then by
 * on_value_changed, so handlers find the display up to date. Focus is kept both in focused_ and in
 * the slot ui_detail shares between fields.
 */
#include <cmath>

#include "engine/ui/ui_input.h"
#include "platform/clock.h"
#include "platform/ui.h"

namespace unveil {
namespace {
size_t code_points(std::string_view s) {
  size_t n = 0;
  for (char c : s)
    if ((static_cast<unsigned char>(c) & 0xc0) != 0x80) ++n;
  return n;
}
}  // namespace

void input_field::type_text(std::string_view utf8) {
  std::string before = value_;
  size_t i = 0;
  while (i < utf8.size()) {
    size_t len = 1;
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c >= 0xf0) len = 4;
    else if (c >= 0xe0) len = 3;
    else if (c >= 0xc0) len = 2;
    std::string_view cp = utf8.substr(i, len);
    i += len;
    if (c < 0x20 || c == 0x7f) continue;  // control characters never enter a one-line field
    if (type == content_type::integer_number) {
      bool digit = c >= '0' && c <= '9';
      // A minus is taken only as the first character: "-5-3" becomes "-53".
      bool sign = c == '-' && value_.empty();
      if (!digit && !sign) continue;
    }
    if (character_limit > 0 && code_points(value_) >= static_cast<size_t>(character_limit)) break;
    value_ += cp;
  }
  if (value_ != before) {
    refresh();
    on_value_changed.invoke(value_);
  }
}

void input_field::backspace() {
  if (value_.empty()) return;
  size_t n = value_.size() - 1;
  while (n > 0 && (static_cast<unsigned char>(value_[n]) & 0xc0) == 0x80) --n;
  value_.erase(n);
  refresh();
  on_value_changed.invoke(value_);
}

void input_field::set_text(std::string_view s) {
  std::string before = value_;
  value_.clear();
  auto changed = std::move(on_value_changed);  // one notification for the whole value, below
  on_value_changed = {};
  type_text(s);
  on_value_changed = std::move(changed);
  // Needed when s is empty: type_text then sees no change and leaves the old label standing.
  refresh();
  if (value_ != before) on_value_changed.invoke(value_);
}

void input_field::focus() {
  if (focused_) return;
  ui_detail::set_focused(this);
  focused_ = true;
  caret_clock_ = 0;
  refresh();
}

void input_field::blur() {
  if (!focused_) return;
  // Cleared before the handlers run, so a blur() called from on_end_edit returns at once.
  focused_ = false;
  ui_detail::clear_focused(this);
  refresh();
  on_end_edit.invoke(value_);
}

void input_field::update() {
  if (!focused_) return;
  caret_clock_ += time::unscaled_delta_time();
  refresh();
}

void input_field::refresh() {
  // The caret shows for the first 0.53 of every 1.06 seconds; it is added to the label only, never
  // to value_.
  bool caret = focused_ && std::fmod(caret_clock_, 1.06f) < 0.53f;
  if (text_component) text_component->set_text(caret ? value_ + "|" : value_);
  if (placeholder) placeholder->set_enabled(value_.empty() && !focused_);
}

}  // namespace unveil
