#pragma once
// Small builders the screens' layout is written with: placed rectangles, panels with a soft
// shadow, labels in the type scale, and the game's buttons.
#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "content/ui_style.h"
#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/ui_place.h"

namespace unveil::ui_build {

using ui_place::Place;
using ui_place::at;
using ui_place::fill;
using ui_place::top_band;
using ui_place::bottom_band;
using ui_place::node;
using ui_place::paint;

/// A full-screen dim that blocks touches to what lies below.
Object* dim(Object* parent, std::string_view name = "dim");
/// A container with a soft shadow and a rounded face; its content goes under the returned object.
Object* panel(Object* parent, std::string_view name, const Place& p, color face = ui_style::kPaper,
              float radius = ui_style::kPanelRadius);
/// A string code. A label given one takes its text from the string table (local_ui_tx) and
/// shrinks to fit its box, since some languages run longer than others.
struct Code {
  std::string_view code;
};

/// A label of the type scale.
text* label(Object* parent, std::string_view name, const Place& p, std::string_view s, ui_style::Type t,
            color c, text::align a = text::align::middle_center);
text* label(Object* parent, std::string_view name, const Place& p, Code code, ui_style::Type t, color c,
            text::align a = text::align::middle_center);
/// Gives `t` the soft drop shadow of titles and numbers shown over the 3D scene.
text* shadowed(text* t);
/// An icon of the icon font, fitted to `p`.
image* icon_image(Object* parent, std::string_view name, const Place& p, const char* glyph, color c);

enum class Look { primary, secondary, light, chip };
/// A raised pill button: a face over a darker lip, an optional icon on the left, a label.
/// Returns the button; its label is the text child named "label".
button* pill_button(Object* parent, std::string_view name, const Place& p, Look look, std::string_view caption,
                    const char* glyph, std::function<void()> on_click);
button* pill_button(Object* parent, std::string_view name, const Place& p, Look look, Code caption,
                    const char* glyph, std::function<void()> on_click);
/// The buttons of one dialog: their captions (every label on their faces) are drawn at one
/// size, the smallest any of them fits at.
void same_text_size(std::initializer_list<button*> buttons);
/// A round icon button.
button* round_button(Object* parent, std::string_view name, const Place& p, Look look, const char* glyph,
                     std::function<void()> on_click);

/// A component the layout adds for motion: scales its object in from `from` when enabled (out-back
/// ease, unscaled time), so dialogs arrive instead of blinking in.
class pop_in : public Behaviour<pop_in> {
 public:
  float from = 0.86f;
  float seconds = 0.22f;
  void on_enable() override;
  void update() override;

 private:
  float t_ = 1;
};

/// Breathes its object's scale between 1 and 1 + amount, once per `period` seconds (unscaled).
class pulse : public Behaviour<pulse> {
 public:
  float amount = 0.05f;
  float period = 1.4f;
  void update() override;

 private:
  float t_ = 0;
};

}  // namespace unveil::ui_build
