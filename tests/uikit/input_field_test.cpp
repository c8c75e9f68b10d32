/*
 * Checks what an input field keeps of typed text, by two routes. The integer test calls type_text
 * on the field itself, so only the character filter is at work. The focus test goes through the
 * input queues: a tap gives the field focus, and queued text and edit keys take effect when the
 * next frame runs. Both use make_field, which wires a text and a placeholder to the field.
 */
#include "uikit/uikit_fixture.h"
#include "engine/core/input_state.h"
#include "engine/ui/event_system.h"

namespace unveil::testing {
namespace {

struct FieldWorld {
  input_field* field;
  text* shown;
  text* hint;
};

FieldWorld make_field(UiTest& t, Object* root) {
  Object* o = t.rect(root, "field", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 100});
  // The graphic is what a tap can hit; without it the field could not be focused by pointer.
  o->add_component<image>();
  auto* f = o->add_component<input_field>();
  Object* tx = t.rect(o, "text", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {280, 80});
  Object* ph = t.rect(o, "placeholder", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {280, 80});
  f->text_component = tx->add_component<text>();
  f->placeholder = ph->add_component<text>();
  f->placeholder->set_text("statue");
  return {f, f->text_component.get(), f->placeholder.get()};
}

TEST_F(UiTest, IntegerFieldKeepsOnlyASignAndDigits) {
  struct Case { const char* typed; const char* kept; };
  // A minus is kept only at the start, so "5-" gives "5" and "--1" gives "-1". Other characters
  // are dropped one by one, not the whole input: "1.5" becomes "15".
  const Case cases[] = {{"12", "12"}, {"0", "0"}, {"abc", ""}, {"3x4", "34"}, {"-5", "-5"},
                        {"5-", "5"}, {" 7 ", "7"}, {"--1", "-1"}, {"1.5", "15"}, {"\xd9\xa3", ""}};
  auto w = make_field(*this, root);
  w.field->type = input_field::content_type::integer_number;
  for (const auto& c : cases) {
    w.field->set_text("");
    w.field->type_text(c.typed);
    EXPECT_EQ(w.field->get_text(), c.kept) << "typed \"" << c.typed << "\"";
  }
}

TEST_F(UiTest, FieldTakesTypedTextOnlyWhileFocusedUpToItsLimit) {
  auto w = make_field(*this, root);
  w.field->character_limit = 4;
  std::vector<std::string> changes;
  w.field->on_value_changed.add([&](const std::string& s) { changes.push_back(s); });
  ui::queue_text_input("ab");
  frames(1);
  EXPECT_EQ(w.field->get_text(), "") << "not focused: typing goes nowhere";
  EXPECT_TRUE(w.hint->enabled());

  vec2 p = center_px(w.field->object());
  input::queue_pointer_down(0, p);
  input::queue_pointer_up(0, p);
  frames(1);
  ASSERT_TRUE(w.field->is_focused());
  EXPECT_TRUE(ui::text_input_active());
  ui::queue_text_input("h\xc3\xa9llo");  // five code points, six bytes
  frames(1);
  // The limit of 4 counts code points, not bytes: the four kept here take five bytes.
  EXPECT_EQ(w.field->get_text(), "h\xc3\xa9ll");
  ui::queue_edit_key(ui::edit_key::backspace);
  ui::queue_edit_key(ui::edit_key::backspace);
  // Three presses take off l, l and the two-byte letter as a whole, leaving "h".
  ui::queue_edit_key(ui::edit_key::backspace);
  frames(1);
  EXPECT_EQ(w.field->get_text(), "h");
  EXPECT_FALSE(w.hint->enabled());
  EXPECT_EQ(changes.back(), "h");

  input::queue_pointer_down(0, {30, 30});  // a tap elsewhere ends the edit
  input::queue_pointer_up(0, {30, 30});
  frames(1);
  EXPECT_FALSE(w.field->is_focused());
  EXPECT_FALSE(ui::text_input_active());
  EXPECT_EQ(w.shown->get_text(), "h") << "no caret once the edit ends";
}

}  // namespace
}  // namespace unveil::testing
