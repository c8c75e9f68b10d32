// The in-game screen: the pause control, the HUD (score, stage bar, health, progress, boost) and
// its two overlays, pause and game over.
#include "content/ui_build.h"
#include "content/ui_layout_parts.h"
#include "game/game.h"
#include "hud/stageBar.h"
#include "hud/hint_lift.h"
#include "hud/hint_sideways.h"
#include "localisation/local_ui_font.h"
#include "hud/tx_hp.h"
#include "hud/tx_runScore.h"
#include "hud/ui_hpBar.h"
#include "hud/tx_per.h"
#include "hud/tx_score.h"
#include "hud/tx_stage.h"
#include "hud/tx_stage_goal.h"
#include "hud/ui_boostBar.h"
#include "platform/log.h"
#include "player/guide_intro.h"
#include "services/bt_revive.h"
#include "services/rewardIsReadyChecker.h"
#include "ui/androidEscapeBt.h"
#include "ui/androidEscapeFunc.h"
#include "ui/ui_game.h"
#include "ui/ui_over.h"

namespace unveil::ui_layout {

using namespace ui_build;
using namespace ui_style;

namespace {

/// Hides its object's text while another object shows (the revive hint under the offline face:
/// no video can be watched then).
class text_hidden_while : public Behaviour<text_hidden_while> {
 public:
  Ref<Object> other;
  void update() override {
    if (auto* t = object()->get_component<text>()) t->set_enabled(!(other && other->active_in_hierarchy()));
  }
  void remap_refs(const RefRemap& m) override { m(other); }
};

/// A stage number in a round badge.
text* badge(Object* parent, const char* name, vec2 anchor, color face, color ink) {
  Object* b = node(parent, name, at(anchor, {0, 0}, {72, 72}));
  paint(b, face, Sprite::circle_shape());
  auto* t = label(b, "tx", fill(), "1", Type::heading, ink);
  t->font = fonts::display_bold();
  t->font_size = 38;
  t->wrap = false;
  t->shrink_to_fit = true;
  return t;
}

/// One layout of the sub-stage bar: `n` tracks of `full` units with their fill rectangles,
/// scaled so that both layouts are as wide on the screen.
Object* bar_layout(Object* parent, const char* name, int n, float full, float height, float shown_width,
                   std::vector<Ref<rect_transform>>& fills) {
  const float gap = 10;
  const float width = n * full + (n - 1) * gap;
  Object* box = node(parent, name, at({0.5f, 0.5f}, {0, 0}, {width, height}));
  float k = shown_width / width;
  box->set_local_scale({k, k, 1});
  for (int i = 0; i < n; ++i) {
    Object* track = node(box, "track", at({0, 0.5f}, {i * (full + gap), 0}, {full, height}, {0, 0.5f}));
    paint(track, color{1, 1, 1, 0.35f}, Sprite::rounded_rect(height * 0.5f));
    Object* f = node(track, "fill", at({0, 0.5f}, {0, 0}, {0, height}, {0, 0.5f}));
    paint(f, kWhite, Sprite::rounded_rect(height * 0.5f));
    fills.push_back(f->get_component<rect_transform>());
  }
  return box;
}

/// The reference screen's width less the side margins: the top rows keep it on wider screens
/// (landscape), centred, so the stage badges stay at the ends of the bar and the chips under them.
constexpr float kTopRowWidth = 720 - 2 * 44;
Place top_row(float from_top, float height) { return at({0.5f, 1}, {0, -from_top}, {kTopRowWidth, height}, {0.5f, 1}); }

void build_stage_row(Object* hud) {
  Object* row = node(hud, "stage", top_row(150, 72));
  row->add_component<tx_stage>()->tx = badge(row, "now", {0, 0.5f}, kWhite, kAccent);
  row->add_component<tx_stage_goal>()->tx = badge(row, "goal", {1, 0.5f}, color{1, 1, 1, 0.55f}, kInk);
  // The two badges sit at the ends; the bar fills the space between them.
  row->find_child("now")->get_component<rect_transform>()->pivot = {0, 0.5f};
  row->find_child("goal")->get_component<rect_transform>()->pivot = {1, 0.5f};

  Object* bars = node(row, "bars", fill());
  auto* sb = bars->add_component<stageBar>();
  const float shown = 720 - 2 * 44 - 2 * 72 - 2 * 20;
  sb->box2 = bar_layout(bars, "box2", 2, 320, 26, shown, sb->ar_box2_bar);
  sb->box3 = bar_layout(bars, "box3", 3, 263, 32, shown, sb->ar_box3_bar);
  sb->box3->set_active(false);
}

/// A translucent chip with an icon and a label written by a HUD component.
text* chip(Object* parent, const char* name, const Place& p, const char* glyph, color icon_colour) {
  Object* c = node(parent, name, p);
  paint(c, kChip, Sprite::rounded_rect(p.size.y * 0.5f));
  icon_image(c, "icon", at({0, 0.5f}, {20, 0}, {30, 30}, {0, 0.5f}), glyph, icon_colour);
  auto* t = label(c, "tx", fill(), "", Type::button, kWhite, text::align::middle_left);
  t->font_size = 28;
  t->wrap = false;
  auto* rt = t->object()->get_component<rect_transform>();
  rt->set_offset_min({62, 0});
  rt->set_offset_max({-16, 0});
  return t;
}

/// The health chip: the heart, the "hp" label and a bar that empties with health, turning red
/// and beating below the warning line.
void build_health(Object* chips) {
  const color heart = color::hex(0xff7a8a);
  text* tx = chip(chips, "hp", at({0, 0.5f}, {0, 0}, {340, 56}, {0, 0.5f}), icon::heart, heart);
  chips->add_component<tx_hp>()->tx = tx;
  Object* c = tx->object()->parent();
  tx->object()->get_component<rect_transform>()->set_offset_max({-150, 0});
  Object* track = node(c, "bar", at({1, 0.5f}, {-22, 0}, {124, 18}, {1, 0.5f}));
  paint(track, color{1, 1, 1, 0.22f}, Sprite::rounded_rect(9));
  auto* bar = paint(node(track, "fill", fill()), kWhite, Sprite::rounded_rect(9));
  bar->fill = image::fill_method::horizontal;
  auto* hb = chips->add_component<ui_hpBar>();
  hb->img = bar;
  hb->icon = c->find_child("icon")->get_component<image>();
  hb->chip = c;
  hb->color_ok = color::hex(0x8ff0a4);
  hb->color_low = color::hex(0xff4d5e);
  hb->icon_ok = heart;
}

/// The one-line hint that shows while the finger steers but the tower stands still.
void build_sideways_hint(Object* hud) {
  Object* hint = node(hud, "hint_sideways", at({0.5f, 0.5f}, {0, -190}, {600, 76}));
  paint(hint, kChip, Sprite::rounded_rect(38));
  Object* hand = node(hint, "hand", at({0, 0.5f}, {22, 0}, {44, 44}, {0, 0.5f}));
  icon_image(hand, "icon", fill(), icon::hand_pointer, kWhite);
  hand->add_component<pulse>()->amount = 0.14f;
  auto* t = label(hint, "label", fill(), Code{"hint_sideways"}, Type::button, kWhite);
  t->shrink_to_fit = true;
  t->wrap = false;
  auto* rt = t->object()->get_component<rect_transform>();
  rt->set_offset_min({78, 0});
  rt->set_offset_max({-32, 0});  // clear of the rounded end
  hint->set_active(false);
  hud->add_component<hint_sideways>()->skin = hint;
}

/// The hand hint that shows while a held finger no longer steers the blade.
void build_lift_hint(Object* hud) {
  Object* hint = node(hud, "hint_lift", at({0.5f, 0.5f}, {0, -150}, {560, 190}));
  paint(hint, kChip, Sprite::rounded_rect(40));
  Object* hand = node(hint, "hand", at({0.5f, 1}, {0, -18}, {80, 80}, {0.5f, 1}));
  icon_image(hand, "icon", fill(), icon::hand_pointer, kWhite);
  hand->add_component<pulse>()->amount = 0.14f;
  auto* t = label(hint, "label", bottom_band(18, 64, 24), Code{"hint_lift"}, Type::button, kWhite);
  t->shrink_to_fit = true;
  hint->set_active(false);
  hud->add_component<hint_lift>()->skin = hint;
}

/// The first-run guide's card, low over the play area, above the boost bar it talks about.
void build_first_run(Object* hud) {
  Object* card = node(hud, "guide_card", bottom_band(136, 132, 48));
  paint(card, kChip, Sprite::rounded_rect(36));
  Object* hand = node(card, "hand", at({0, 0.5f}, {40, 0}, {64, 64}));
  icon_image(hand, "icon", fill(), icon::hand_pointer, kWhite);
  Object* bolt = node(card, "bolt", at({0, 0.5f}, {44, 0}, {64, 64}));
  paint(bolt, kGold, Sprite::circle_shape());
  icon_image(bolt, "icon", fill(14), icon::bolt, kInk);
  auto* t = label(card, "tx", fill(), Code{"guide_drag"}, Type::body, kWhite, text::align::middle_left);
  t->font = fonts::sans_bold();
  t->shrink_to_fit = true;
  auto* rt = t->object()->get_component<rect_transform>();
  rt->set_offset_min({140, 10});
  rt->set_offset_max({-24, -10});
  card->set_active(false);
  auto* gi = hud->add_component<guide_intro>();
  gi->card = card;
  gi->tx = t;
  gi->hand = hand;
  gi->bolt = bolt;
}

void build_hud(Object* screen) {
  Object* hud = safe_node(screen);
  hud->set_name("hud");
  // Between the pause control and the screen's other edge, clear of both.
  auto* score = shadowed(
      label(hud, "tx_score", top_band(18, 124, kMargin + kIconButton + kGap), "0", Type::display, kWhite));
  score->wrap = false;
  hud->add_component<tx_score>()->tx = score;

  build_stage_row(hud);

  Object* chips = node(hud, "chips", top_row(240, 56));
  build_health(chips);
  chips->add_component<tx_per>()->tx = chip(chips, "per", at({1, 0.5f}, {0, 0}, {168, 56}, {1, 0.5f}), icon::check,
                                            color::hex(0x7ff0c4));

  Object* boost = node(hud, "boost", bottom_band(40, 64, 48));
  Object* bolt = node(boost, "bolt", at({0, 0.5f}, {0, 0}, {64, 64}, {0, 0.5f}));
  paint(bolt, kGold, Sprite::circle_shape());
  icon_image(bolt, "icon", fill(16), icon::bolt, kInk);
  Object* track = node(boost, "track", fill());
  auto* trt = track->get_component<rect_transform>();
  trt->set_offset_min({84, 14});
  trt->set_offset_max({0, -14});
  paint(track, kChip, Sprite::rounded_rect(18));
  Object* bar = node(track, "fill", fill(4));
  auto* img = paint(bar, kWhite, Sprite::rounded_rect(14));
  img->fill = image::fill_method::horizontal;
  img->fill_amount = 0;
  auto* bb = boost->add_component<ui_boostBar>();
  bb->img = img;
  bb->color_off = color::hex(0x9af2e6);
  bb->color_on = kGold;

  build_lift_hint(hud);
  build_sideways_hint(hud);
  build_first_run(hud);
}

/// The pause control, in the group that hides during game over.
button* build_unpause(Object* unpause) {
  auto* rt = unpause->get_component<rect_transform>();
  if (!rt) rt = unpause->add_component<rect_transform>();
  rt->stretch();
  unpause->add_component<safe_area>();
  return round_button(unpause, "bt_pause", at({0, 1}, {kMargin, -30}, {kIconButton, kIconButton}, {0, 1}), Look::chip,
                      icon::pause, [] {
                        if (ui_game::instance) ui_game::instance->pause();
                      });
}

Object* build_pause(Object* screen) {
  Object* overlay = node(screen, "pause", fill());
  dim(overlay);
  Object* p = panel(overlay, "panel", at({0.5f, 0.5f}, {0, 0}, {560, 520}));
  p->add_component<pop_in>();
  label(p, "title", top_band(56, 80), Code{"paused"}, Type::title, kInk);
  button* resume = pill_button(p, "bt_resume", top_band(196, kButtonHeight, 56), Look::primary, Code{"resume"},
                               icon::play, [] {
                                 if (ui_game::instance) ui_game::instance->unPause();
                               });
  button* home = pill_button(p, "bt_home", top_band(336, kButtonHeight, 56), Look::light, Code{"home"}, icon::home, [] {
    // Home from the pause: the clock runs again, then the run is given up.
    if (ui_game::instance) ui_game::instance->unPause();
    if (game::instance) game::instance->giveUp();
  });
  same_text_size({resume, home});
  overlay->add_component<androidEscapeBt>()->bt_target = resume;
  overlay->set_active(false);
  return overlay;
}

/// The revive button's faces: ready, waiting for an advertisement, and offline.
void revive_faces(button* revive) {
  Object* face = revive->object()->find_child("face");
  Object* normal = face->find_child("label");
  normal->set_name("normal");
  // The other faces' captions stand where the ready one does, clear of the film icon (and of
  // the offline face's own icon at the right end).
  const float left = normal->get_component<rect_transform>()->offset_min().x;
  const float right = -normal->get_component<rect_transform>()->offset_max().x;
  Object* loading = node(face, "loading", fill());
  text* wait = label(loading, "label", fill(), Code{"loading"}, Type::button, kWhite);
  wait->color.a = 0.85f;
  wait->wrap = false;
  wait->object()->get_component<rect_transform>()->set_offset_min({left, 0});
  wait->object()->get_component<rect_transform>()->set_offset_max({-right, 0});
  loading->set_active(false);
  // Offline the button reads as out of use: a flat grey pill over the whole button (its lip too)
  // with grey ink, not the accent of a live main action.
  Object* wifi = node(face, "wifi", fill());
  wifi->get_component<rect_transform>()->set_offset_min({-2, -10});  // 2 units over the edge: no accent rim
  wifi->get_component<rect_transform>()->set_offset_max({2, 2});
  paint(wifi, kOffFace, Sprite::rounded_rect(kButtonHeight * 0.5f + 2));
  text* offline = label(wifi, "label", fill(), Code{"no_network"}, Type::button, kInkSoft);
  offline->wrap = false;
  offline->object()->get_component<rect_transform>()->set_offset_min({left + 2, 10});
  offline->object()->get_component<rect_transform>()->set_offset_max({-(40 + 40 + 12) - 2, -2});
  icon_image(wifi, "icon", at({1, 0.5f}, {-42, 4}, {40, 40}, {1, 0.5f}), icon::wifi, kInkSoft);
  wifi->set_active(false);
  auto* checker = revive->object()->add_component<rewardIsReadyChecker>();
  checker->bt = revive;
  checker->normal = normal;
  checker->loading = loading;
  checker->wifi = wifi;
}

void build_over(Object* over) {
  auto* rt = over->get_component<rect_transform>();
  if (!rt) rt = over->add_component<rect_transform>();
  rt->stretch();
  dim(over);
  Object* p = panel(over, "panel", at({0.5f, 0.5f}, {0, 0}, {600, 700}));
  p->add_component<pop_in>();
  label(p, "title", top_band(52, 84), Code{"game_over"}, Type::title, kAccent);
  label(p, "caption", top_band(156, 34, 48), Code{"score"}, Type::caption, kInkSoft);
  auto* score = label(p, "tx_score", top_band(190, 100, 48), "0", Type::display, kInk);
  score->wrap = false;
  p->add_component<tx_score>()->tx = score;
  auto* gain = label(p, "tx_runScore", top_band(290, 40, 48), "", Type::body, kTeal);
  gain->font = fonts::sans_bold();
  gain->wrap = false;
  gain->object()->add_component<local_ui_font>();
  p->add_component<tx_runScore>()->tx = gain;

  button* revive = pill_button(p, "bt_revive", top_band(342, kButtonHeight, 56), Look::primary, Code{"revive"},
                               icon::film, nullptr);
  revive->arm_seconds = kEndOfRunArmSeconds;
  revive_faces(revive);
  Ref<bt_revive> revive_action = revive->object()->add_component<bt_revive>();
  revive->on_click.add([revive_action] {
    if (revive_action) revive_action->onClick();
  });
  auto* hint = label(revive->object(), "hint", at({0.5f, 0}, {0, -12}, {488, 36}, {0.5f, 1}), Code{"revive_hint"},
                     Type::caption, kInkSoft);
  hint->wrap = false;
  hint->object()->add_component<text_hidden_while>()->other = revive->object()->find_child("face")->find_child("wifi");
  button* home = pill_button(p, "bt_home", top_band(534, kButtonHeight, 56), Look::light, Code{"home"}, icon::home, [] {
    if (game::instance) game::instance->giveUp();
  });
  same_text_size({revive, home});

  home->arm_seconds = kEndOfRunArmSeconds;

  auto* uo = over->add_component<ui_over>();
  uo->bt_revive = revive->object();
  uo->bt_home = home->object();
  // Back: home, once the screen offers it.
  Ref<button> home_ref = home;
  over->add_component<androidEscapeFunc>()->func.add([home_ref] {
    if (home_ref && home_ref->object()->active_in_hierarchy()) home_ref->click();
  });
}

}  // namespace

void build_game(Object* screen) {
  Object* over = screen->find_child("over");
  Object* unpause = screen->find_child("unpause");
  if (!over || !unpause) {
    log_error("ui layout: the screen \"game\" lacks \"over\" or \"unpause\"; they are made here");
    if (!over) (over = create_object("over", screen))->set_active(false);
    if (!unpause) unpause = create_object("unpause", screen);
  }
  button* pause_bt = build_unpause(unpause);
  build_hud(screen);
  Object* pause = build_pause(screen);
  build_over(over);
  move_to_end(over);

  auto* ug = screen->add_component<ui_game>();
  ug->gbj_pause = pause;
  ug->gbj_unPause = unpause;
  screen->add_component<androidEscapeBt>()->bt_target = pause_bt;
}

}  // namespace unveil::ui_layout
