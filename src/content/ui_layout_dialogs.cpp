// The cleared screen, the rating prompt, the quit dialog and the message pop-up.
#include "content/ui_build.h"
#include "content/ui_layout_parts.h"
#include "game/game.h"
#include "localisation/local_ui_font.h"
#include "ui/androidEscapeBt.h"
#include "ui/pop_message.h"
#include "ui/ui_manager.h"
#include "ui/ui_quit.h"
#include "ui/urlLink.h"

namespace unveil::ui_layout {

using namespace ui_build;
using namespace ui_style;

namespace {

// Builds the object trees of four pieces of interface and wires them to the components that drive
// them. The cleared screen and the rating prompt fill an object handed in, while the quit dialog
// and the message pop-up make their own full-size child under the root. Each builder creates its
// nodes first, then passes pointers to the behaviours and names one button as the back key's
// target. After that, control comes back through the button callbacks, which test the instances
// and references they use before calling them.
constexpr const char* kRateUrl = "https://www.example.org/unveil/rate";

text* shadowed(text* t) {
  t->shadow = true;
  t->shadow_offset = {0, -4};
  t->shadow_color = {0.05f, 0.07f, 0.2f, 0.35f};
  return t;
}

void stars(Object* parent, const Place& p, int count, float size) {
  Object* row = node(parent, "stars", p);
  const float step = size * 1.12f;
  for (int i = 0; i < count; ++i) {
    // Centres the row on its parent: five stars of size 60 step by 67.2 and land at -134.4, -67.2,
    // 0, 67.2 and 134.4.
    float x = (i - (count - 1) * 0.5f) * step;
    // Only a row of three gets a raised, larger middle star. With size 84 it grows to 109.2, so
    // its half-width plus a neighbour's (54.6 + 42 = 96.6) exceeds the 94.08 step; the 1.15 factor
    // moves the neighbours out to about 108.2 to keep the boxes apart.
    bool middle = count == 3 && i == 1;
    float s = middle ? size * 1.3f : size;
    icon_image(row, "star", at({0.5f, 0.5f}, {x * (count == 3 ? 1.15f : 1.0f), middle ? 14.0f : 0.0f}, {s, s}),
               icon::star, kGold);
  }
}

/// Lays the pop-up's buttons out: side by side when both show, the first one centred alone.
class pop_buttons_row : public Behaviour<pop_buttons_row> {
 public:
  Ref<Object> first, second;
  void update() override {
    if (!first || !second) return;
    auto* rt = first->get_component<rect_transform>();
    // Read on every update, so the row follows the second button being shown or hidden without
    // anyone calling it.
    bool two = second->active_self();
    // Anchor and pivot must change together: both at 0 put the button's left edge on the row's
    // left edge, both at 0.5 centre it. The second button keeps its place at the right end.
    rt->anchor_min = rt->anchor_max = {two ? 0.0f : 0.5f, 0.5f};
    rt->pivot = {two ? 0.0f : 0.5f, 0.5f};
  }
};

}  // namespace

void build_clear(Object* screen) {
  Object* safe = safe_node(screen);
  Object* head = node(safe, "head", top_band(70, 330));
  head->add_component<pop_in>()->from = 0.7f;
  stars(head, top_band(0, 130), 3, 84);
  // Within the screen's margins in every language, however long the words.
  shadowed(label(head, "title", top_band(150, 96, 48), Code{"stage_clear"}, Type::title, kWhite))->font_size = 76;
  Object* sub = node(head, "sub", at({0.5f, 1}, {0, -256}, {440, 60}, {0.5f, 1}));
  paint(sub, kChip, Sprite::rounded_rect(30));
  text* revealed = label(sub, "label", fill(), Code{"statue_revealed"}, Type::body, kWhite);
  revealed->wrap = false;
  // The insets leave the text 392 of the chip's 440 units, clear of the rounded ends; the label
  // doesn't wrap.
  revealed->object()->get_component<rect_transform>()->set_offset_min({24, 0});
  revealed->object()->get_component<rect_transform>()->set_offset_max({-24, 0});

  button* next = pill_button(safe, "bt_next", bottom_band(110, 120, 110), Look::primary, Code{"next"},
                             icon::chevron_right, [] {
                               if (game::instance) game::instance->setToMain();
                             });
  next->arm_seconds = kEndOfRunArmSeconds;
  next->object()->add_component<pop_in>();
  screen->add_component<androidEscapeBt>()->bt_target = next;
}

void build_pop_rate(Object* screen) {
  dim(screen);
  Object* p = panel(screen, "panel", at({0.5f, 0.5f}, {0, 0}, {600, 640}));
  p->add_component<pop_in>();
  stars(p, top_band(56, 72), 5, 60);
  label(p, "title", top_band(150, 64), Code{"rate_title"}, Type::heading, kInk);
  auto* body = label(p, "body", top_band(222, 84, 56), Code{"rate_body"}, Type::body, kInkSoft);
  body->line_spacing = 1.05f;
  // Shared by both buttons, so declining records the prompt as answered just as accepting does.
  auto answered = [] {
    if (game::instance) game::instance->setWasRate();
    ui_manager::close("pop_rate");
  };
  Object* link = node(p, "link", fill());
  auto* url = link->add_component<urlLink>();
  url->url = kRateUrl;
  Ref<urlLink> url_ref = url;
  button* rate = pill_button(p, "bt_rate", top_band(340, kButtonHeight, 56), Look::primary, Code{"rate_yes"}, icon::star,
              [url_ref, answered] {
                // Runs before the prompt is closed, because the link component lives inside the
                // prompt's panel.
                if (url_ref) url_ref->link();
                answered();
              });
  button* later =
      pill_button(p, "bt_later", top_band(478, kButtonHeight, 56), Look::light, Code{"rate_no"}, nullptr, answered);
  same_text_size({rate, later});
  screen->add_component<androidEscapeBt>()->bt_target = later;
}

Object* build_quit(Object* root) {
  Object* quit = node(root, "quit", fill());
  quit->add_component<ui_quit>();
  dim(quit);
  Object* p = panel(quit, "panel", at({0.5f, 0.5f}, {0, 0}, {560, 480}));
  p->add_component<pop_in>();
  Object* badge = node(p, "badge", top_band(48, 88));
  icon_image(badge, "icon", at({0.5f, 0.5f}, {0, 0}, {64, 64}), icon::power, kAccent);
  label(p, "title", top_band(150, 64), Code{"quit_title"}, Type::heading, kInk);
  Ref<ui_quit> q = quit->get_component<ui_quit>();
  Ref<Object> quit_ref = quit;
  // Two buttons of this width, set 48 in from either side of the 560 panel, leave exactly kGap
  // between them.
  const float half = (560 - 2 * 48 - kGap) * 0.5f;
  button* leave = pill_button(p, "bt_quit", at({0, 0}, {48, 56}, {half, kButtonHeight}, {0, 0}), Look::primary, Code{"quit_yes"},
              nullptr, [q] {
                if (q) q->quit();
              });
  button* stay = pill_button(p, "bt_stay", at({1, 0}, {-48, 56}, {half, kButtonHeight}, {1, 0}), Look::light,
                             Code{"quit_no"}, nullptr, [quit_ref] {
                               // Only hides the dialog, so the same objects can be shown again.
                               if (quit_ref) quit_ref->set_active(false);
                             });
  same_text_size({leave, stay});
  // The dialog's own back member stands on the panel, so its entry differs from the one the main
  // screen keeps for the dialog.
  p->add_component<androidEscapeBt>()->bt_target = stay;
  quit->set_active(false);
  return quit;
}

void build_pop_message(Object* root) {
  Object* holder = node(root, "pop_message", fill());
  // The component sits on the outer holder, not on "pop", so deactivating "pop" leaves the
  // component's own object active.
  auto* pm = holder->add_component<pop_message>();
  Object* pop = node(holder, "pop", fill());
  dim(pop);
  Object* p = panel(pop, "panel", at({0.5f, 0.5f}, {0, 0}, {600, 440}));
  p->add_component<pop_in>();
  auto* msg = label(p, "tx", top_band(56, 180, 48), "", Type::body, kInk);
  msg->font = fonts::sans_bold();
  msg->font_size = 34;
  msg->line_spacing = 1.1f;
  // Long messages may shrink from 34 down to 22.
  msg->shrink_to_fit = true;
  msg->min_font_size = 22;
  msg->object()->add_component<local_ui_font>();  // the game's messages come in the current language
  Object* row = node(p, "buttons", bottom_band(56, kButtonHeight, 48));
  const float half = (600 - 2 * 48 - kGap) * 0.5f;
  button* b0 = pill_button(row, "bt0", at({0, 0.5f}, {0, 0}, {half, kButtonHeight}, {0, 0.5f}), Look::primary, Code{"ok"},
                           nullptr, [] { pop_message::OnClick(0); });
  button* b1 = pill_button(row, "bt1", at({1, 0.5f}, {0, 0}, {half, kButtonHeight}, {1, 0.5f}), Look::light, "",
                           nullptr, [] { pop_message::OnClick(1); });
  // Relies on the "face" and "label" child names inside the pill button; the chained lookups here
  // and below have no null check.
  b1->object()->find_child("face")->find_child("label")->add_component<local_ui_font>();
  same_text_size({b0, b1});
  auto* lay = row->add_component<pop_buttons_row>();
  lay->first = b0->object();
  lay->second = b1->object();
  pm->pop = pop;
  pm->tx = msg;
  // The order matters: index 0 is the button that reports OnClick(0), and the caption list below
  // must match it.
  pm->ar_bt = {b0->object(), b1->object()};
  pm->ar_tx_bt = {b0->object()->find_child("face")->find_child("label")->get_component<text>(),
                  b1->object()->find_child("face")->find_child("label")->get_component<text>()};
  // Targets the first button, the one the row keeps in view whether one or two are shown.
  pop->add_component<androidEscapeBt>()->bt_target = b0;
}

}  // namespace unveil::ui_layout
