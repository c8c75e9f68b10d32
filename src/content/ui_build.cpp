/*
 * Assembles UI widgets as small trees of named objects, each with its rectangle, image, text or
 * button component set up. Most builders return the part a caller goes on to adjust, such as the
 * text or the button, rather than the object holding it. The buttons share one structure: the root
 * carries the darker lip and the button component, and a child named "face" carries what is drawn
 * on top. Later steps find captions through those child names. The two motion components at the
 * end write their own object's scale on each update while they are running.
 */
#include "content/ui_build.h"

#include <algorithm>
#include <cmath>

#include "localisation/local_ui_tx.h"
#include "platform/clock.h"
#include "platform/new_game.h"
#include "platform/tween.h"

namespace unveil::ui_build {

using namespace ui_style;

Object* dim(Object* parent, std::string_view name) {
  Object* o = node(parent, name, fill());
  paint(o, kDim, {}, true);
  return o;
}

Object* panel(Object* parent, std::string_view name, const Place& p, color face, float radius) {
  Object* o = node(parent, name, p);
  // The shadow is created before the face so that it lies behind it. The negative inset makes it
  // 18 larger on each side, and the next line drops it by 10.
  Object* sh = node(o, "shadow", fill(-18));
  sh->get_component<rect_transform>()->anchored_position = {0, -10};
  paint(sh, kShadow, Sprite::soft_rect(radius + 26));
  Object* f = node(o, "face", fill());
  paint(f, face, Sprite::rounded_rect(radius), true);
  return o;
}

text* label(Object* parent, std::string_view name, const Place& p, std::string_view s, Type t, color c,
            text::align a) {
  Object* o = node(parent, name, p);
  auto* tx = o->add_component<text>();
  tx->font = font_of(t);
  tx->font_size = size_of(t);
  tx->color = c;
  tx->alignment = a;
  tx->set_text(s);
  return tx;
}

text* label(Object* parent, std::string_view name, const Place& p, Code code, Type t, color c, text::align a) {
  text* tx = label(parent, name, p, std::string_view{}, t, c, a);
  tx->shrink_to_fit = true;
  // Running text keeps its reading size in every language; titles and buttons may give more.
  const bool running = t == Type::body || t == Type::caption;
  // The floor is never below 18: at size 30, running text may shrink to 25.5, while a title's 16.5
  // is raised to 18.
  tx->min_font_size = std::max(18.0f, tx->font_size * (running ? 0.85f : 0.55f));
  tx->object()->add_component<local_ui_tx>(std::string(code.code));
  return tx;
}

image* icon_image(Object* parent, std::string_view name, const Place& p, const char* glyph, color c) {
  Object* o = node(parent, name, p);
  return paint(o, c, Sprite::icon_glyph(glyph));
}

namespace {
struct Colours {
  color face, lip, ink;
};
Colours colours_of(Look look) {
  switch (look) {
    case Look::primary: return {kAccent, kAccentDeep, kWhite};
    case Look::secondary: return {kTeal, color::hex(0x16887c), kWhite};
    case Look::light: return {kPaperTint, color::hex(0xc9cee0), kInk};
    case Look::chip: return {color{0.1f, 0.12f, 0.26f, 0.55f}, color{0.05f, 0.06f, 0.15f, 0.45f}, kWhite};
  }
  return {kAccent, kAccentDeep, kWhite};
}
}  // namespace

button* pill_button(Object* parent, std::string_view name, const Place& p, Look look, std::string_view caption,
                    const char* glyph, std::function<void()> on_click) {
  Colours c = colours_of(look);
  // The fallback height serves only the corner radius and the caption's inset; the node is still
  // placed with p as given.
  const float h = p.size.y > 0 ? p.size.y : kButtonHeight;
  Object* o = node(parent, name, p);
  paint(o, c.lip, Sprite::rounded_rect(h * 0.5f), true);  // the lip, and what takes the touch
  auto* b = o->add_component<button>();
  if (on_click) b->on_click.add(std::move(on_click));
  Object* face = node(o, "face", fill());
  // Lifting the face's bottom edge by 8 leaves a strip of the lip showing beneath it.
  face->get_component<rect_transform>()->set_offset_min({0, 8});
  paint(face, c.face, Sprite::rounded_rect(h * 0.5f));
  // The caption keeps clear of the rounded ends (and of the icon), so no letter sits in a curve.
  const float end = std::max(28.0f, h * 0.32f);
  float text_left = end;
  if (glyph) {
    icon_image(face, "icon", at({0, 0.5f}, {40, 0}, {44, 44}, {0, 0.5f}), glyph, c.ink);
    // The icon spans 40 to 84 from the left edge, so the text starts 12 after it.
    text_left = 96;
  }
  auto* tx = label(face, "label", fill(), caption, Type::button, c.ink);
  auto* rt = tx->object()->get_component<rect_transform>();
  rt->set_offset_min({text_left, 0});
  rt->set_offset_max({-end, 0});
  tx->wrap = false;
  tx->shrink_to_fit = true;
  tx->min_font_size = 22;
  return b;
}

button* pill_button(Object* parent, std::string_view name, const Place& p, Look look, Code caption,
                    const char* glyph, std::function<void()> on_click) {
  // The empty string_view selects the overload above, which builds the whole button; only the
  // source of the caption differs.
  button* b = pill_button(parent, name, p, look, std::string_view{}, glyph, std::move(on_click));
  // These names must match the ones that overload gives its nodes.
  Object* label_object = b->object()->find_child("face")->find_child("label");
  label_object->add_component<local_ui_tx>(std::string(caption.code));
  return b;
}

namespace {
void set_group(Object* o, int group) {
  // Walks the whole subtree, so texts at any depth join the group and objects without text are
  // passed over.
  if (auto* t = o->get_component<text>()) t->size_group = group;
  for (size_t i = 0; i < o->child_count(); ++i) set_group(o->child(i), group);
}
}  // namespace

namespace {
int next_group = 1;  // the size groups of one game's screens
// The constant exists so that its initialiser registers the reset at start-up; its value is not
// read.
[[maybe_unused]] const bool kNewGame = on_new_game([] { next_group = 1; });
}  // namespace

void same_text_size(std::initializer_list<button*> buttons) {
  // A fresh number per call keeps one dialog's captions from affecting another's. Null buttons are
  // skipped.
  const int group = next_group++;
  for (button* b : buttons)
    if (b)
      if (Object* face = b->object()->find_child("face")) set_group(face, group);
}

button* round_button(Object* parent, std::string_view name, const Place& p, Look look, const char* glyph,
                     std::function<void()> on_click) {
  Colours c = colours_of(look);
  Object* o = node(parent, name, p);
  paint(o, c.lip, Sprite::circle_shape(), true);
  auto* b = o->add_component<button>();
  if (on_click) b->on_click.add(std::move(on_click));
  Object* face = node(o, "face", fill());
  face->get_component<rect_transform>()->set_offset_min({0, 6});
  paint(face, c.face, Sprite::circle_shape());
  // The inset follows the width in p: 100 wide gives 27 on each side and a 46 wide icon.
  icon_image(face, "icon", fill(p.size.x * 0.27f), glyph, c.ink);
  return b;
}

// ---------------------------------------------------------------------------------------------

void pop_in::on_enable() {
  // Enabling restarts the motion and sets the small scale at once, without waiting for the next
  // update.
  t_ = 0;
  object()->set_local_scale({from, from, 1});
}

void pop_in::update() {
  // Once t_ reaches 1 the scale is left alone. The clamp below makes the last step land on exactly
  // 1, and the 0.01 floor avoids dividing by zero.
  if (t_ >= 1) return;
  t_ = std::min(1.0f, t_ + time::unscaled_delta_time() / std::max(0.01f, seconds));
  float s = from + (1 - from) * ease(Ease::out_back, t_);
  object()->set_local_scale({s, s, 1});
}

void pulse::update() {
  t_ += time::unscaled_delta_time();
  // With the defaults the scale is 1 at time 0, 1.05 at 0.7 s and 1 again at 1.4 s. It is written
  // every update, so it would override a pop_in on the same object.
  float s = 1 + amount * (0.5f - 0.5f * std::cos(2 * kPi * t_ / std::max(0.1f, period)));
  object()->set_local_scale({s, s, 1});
}

text* shadowed(text* t) {
  t->shadow = true;
  t->shadow_offset = {0, -4};
  t->shadow_color = {0.05f, 0.07f, 0.2f, 0.35f};
  return t;
}

}  // namespace unveil::ui_build
