// The main screen: best score, the stage to play, the sound and vibration switches, the start hint,
// the version and (developer builds) the statue field.
#include "collection/bt_statue.h"
#include "content/ui_build.h"
#include "content/ui_layout_parts.h"
#include "hud/tx_bestScore.h"
#include "hud/tx_stage.h"
#include "content/local_layout.h"
#include "hud/tx_version.h"
#include "localisation/local_lang_bt.h"
#include "localisation/local_ui_font.h"
#include "player/bt_motion.h"
#include "player/bt_vib.h"
#include "services/service_manager.h"
#include "sound/bt_sound.h"
#include "sound/sound_manager.h"
#include "ui/androidEscapeQuitOpen.h"
#include "ui/ui_main.h"
#include "ui/ui_manager.h"

namespace unveil::ui_layout {

using namespace ui_build;
using namespace ui_style;

namespace {

/// The main screen's dock: one row of round icon buttons above the bottom edge, centred, each
/// screen or switch in its own slot (0 collection, 1 leaderboard, 2 language, 3 settings).
Place dock_slot(int slot) {
  constexpr int kSlots = 4;
  const float step = kIconButton + kGap;
  const float x = (static_cast<float>(slot) - (kSlots - 1) * 0.5f) * step;
  return at({0.5f, 0}, {x, 72}, {kIconButton, kIconButton}, {0.5f, 0});
}

void build_top_bar(Object* safe) {
  Object* bar = node(safe, "top", top_band(28, kIconButton, kMargin));

  Object* best = node(bar, "best", at({0, 0.5f}, {0, 0}, {264, 76}, {0, 0.5f}));
  paint(best, kChip, Sprite::rounded_rect(38));
  icon_image(best, "icon", at({0, 0.5f}, {24, 0}, {36, 36}, {0, 0.5f}), icon::trophy, kGold);
  auto* best_tx = label(best, "tx_bestScore", fill(), "BEST 0", Type::button, kWhite, text::align::middle_left);
  best_tx->object()->get_component<rect_transform>()->set_offset_min({76, 0});
  best_tx->wrap = false;
  best_tx->shrink_to_fit = true;
  best->add_component<tx_bestScore>()->tx = best_tx;

  button* sound = round_button(bar, "bt_sound", at({1, 0.5f}, {0, 0}, {kIconButton, kIconButton}), Look::chip,
                               icon::volume_up, [] {
                                 if (auto& m = sound_manager::ar_instance[0]) m->soundOnOff();
                               });
  auto* bs = sound->object()->add_component<bt_sound>();
  bs->ar_sprite = {Sprite::icon_glyph(icon::volume_up), Sprite::icon_glyph(icon::volume_off)};
  bs->img = sound->object()->find_child("face")->find_child("icon")->get_component<image>();

  button* vib = round_button(bar, "bt_vib", at({1, 0.5f}, {-(kIconButton + kGap), 0}, {kIconButton, kIconButton}),
                             Look::chip, icon::bell, nullptr);
  // One symbol in two states, as the sound switch beside it: the bell, and the bell struck through.
  auto* bv = vib->object()->add_component<bt_vib>();
  bv->ar_sprite = {Sprite::icon_glyph(icon::bell), Sprite::icon_glyph(icon::bell_slash)};
  bv->img = vib->object()->find_child("face")->find_child("icon")->get_component<image>();
  Ref<bt_vib> vib_ref = bv;
  vib->on_click.add([vib_ref] {
    if (vib_ref) vib_ref->OnClick();
  });
}

void build_title(Object* safe) {
  // Under the top bar's switches, the tagline under it, both above the stage pill.
  shadowed(label(safe, "title", top_band(136, 112, kMargin), "UNVEIL", Type::title, kWhite))->font_size = 104;
  auto* tag = label(safe, "tagline", top_band(248, 44, kMargin), Code{"cut_hint"}, Type::body, kInk);
  tag->color.a = 0.8f;

  // The stage to play, in a low pill under the tagline: clear of the tower's top ring on every
  // screen shape the cameras fit.
  Object* stage = node(safe, "stage", at({0.5f, 1}, {0, -294}, {260, 72}, {0.5f, 1}));
  paint(stage, kPaper, Sprite::rounded_rect(36));
  auto* cap = label(stage, "caption", at({0, 0.5f}, {28, 0}, {116, 40}, {0, 0.5f}), Code{"stage"}, Type::caption,
                    kInkSoft, text::align::middle_left);
  cap->font = fonts::sans_bold();
  cap->font_size = 28;
  cap->wrap = false;
  cap->shrink_to_fit = true;
  auto* num = label(stage, "tx_stage", at({1, 0.5f}, {-26, 2}, {84, 64}, {1, 0.5f}), "1", Type::heading, kAccent,
                    text::align::middle_right);
  num->font = fonts::display_bold();
  num->font_size = 52;
  num->wrap = false;
  num->shrink_to_fit = true;
  stage->add_component<tx_stage>()->tx = num;
}

void build_start_hint(Object* safe) {
  Object* hint = node(safe, "tap", bottom_band(196, 160));  // above the dock
  hint->add_component<pulse>();
  icon_image(hint, "hand", at({0.5f, 1}, {0, 0}, {72, 72}, {0.5f, 1}), icon::hand_pointer, kInk);
  // It breathes a little larger than its box: the box keeps clear of the margins.
  label(hint, "label", bottom_band(0, 80, 2 * kMargin), Code{"tap_to_play"}, Type::title, kInk)->font_size = 56;

  auto* ver = label(safe, "tx_version", at({1, 0}, {-kMargin, 24}, {180, 36}, {1, 0}), "ver.", Type::caption, kInkSoft,
                    text::align::lower_right);
  ver->object()->add_component<tx_version>()->tx = ver;
}

/// Dock slot 0: the collection, with the new-item badge on its shoulder.
void build_collection_button(Object* safe) {
  button* bt = round_button(safe, "bt_statue", dock_slot(0), Look::chip, icon::picture,
                            [] { ui_manager::open("collection"); });
  Object* badge = node(bt->object(), "gbj_new", at({1, 1}, {6, 6}, {38, 38}, {1, 1}));
  paint(badge, kWhite, Sprite::circle_shape());
  paint(node(badge, "dot", fill(5)), kAccent, Sprite::circle_shape());
  badge->set_active(false);
  bt->object()->add_component<bt_statue>()->gbj_new = badge;
}

/// The leaderboard control: the games service's board "score" (signing in on first use).
void build_leaderboard_control(Object* safe) {
  round_button(safe, "bt_leaderboard", dock_slot(1), Look::chip, icon::trophy, [] {
    if (service_manager::instance) service_manager::instance->open_leaderboard_basic();
  });
}

/// The globe in the dock opens the language choice; the current language's name sits under it.
void build_lang_button(Object* safe) {
  round_button(safe, "bt_lang", dock_slot(2), Look::chip, icon::globe, [] { ui_manager::open("lang"); });
  const Place slot = dock_slot(2);
  auto* name = label(safe, "tx_lang", at({0.5f, 0}, {slot.pos.x, 30}, {kIconButton + kGap, 36}, {0.5f, 0}), "",
                     Type::caption, kInk);
  name->font = fonts::sans_bold();
  name->wrap = false;
  name->shrink_to_fit = true;
  name->min_font_size = 16;
  name->object()->add_component<local_ui_font>();
  auto* bt = name->object()->add_component<local_lang_bt>();
  bt->tx = name;
  bt->ar_langName = language_names();
}

/// Dock slot 3: the reduced-motion switch (no camera shake).
void build_motion_switch(Object* safe) {
  button* b = round_button(safe, "bt_motion", dock_slot(3), Look::chip, icon::universal_access, nullptr);
  Object* face = b->object()->find_child("face");
  Object* badge = node(face, "badge", at({1, 1}, {-4, -4}, {38, 38}, {1, 1}));
  paint(badge, kTeal, Sprite::circle_shape());
  icon_image(badge, "icon", fill(9), icon::check, kWhite);
  badge->set_active(false);
  auto* bm = b->object()->add_component<bt_motion>();
  bm->img = face->find_child("icon")->get_component<image>();
  bm->badge = badge;
  bm->color_off = kWhite;
  bm->color_on = kGold;
  Ref<bt_motion> ref = bm;
  b->on_click.add([ref] {
    if (ref) ref->OnClick();
  });
}

void build_dev_field(Object* safe, Object* screen, bool dev) {
  Object* box = node(safe, "dev_statue", at({0, 0}, {kMargin, 24}, {232, 96}, {0, 0}));
  paint(box, kPaper, Sprite::rounded_rect(24), true);
  auto* field = box->add_component<input_field>();
  field->type = input_field::content_type::integer_number;
  field->character_limit = 4;
  auto* shown = label(box, "text", fill(20), "", Type::button, kInk, text::align::middle_left);
  shown->wrap = false;
  auto* hint = label(box, "placeholder", fill(20), Code{"dev_statue"}, Type::body, kInkSoft, text::align::middle_left);
  hint->wrap = false;
  field->text_component = shown;
  field->placeholder = hint;
  screen->get_component<ui_main>()->if_cheatStatue = field;
  box->set_active(dev);
}

}  // namespace

void build_main(Object* screen, Object* quit_dialog, const ContentOptions& options) {
  screen->add_component<ui_main>();
  screen->add_component<androidEscapeQuitOpen>()->gbj_quit = quit_dialog;
  Object* safe = safe_node(screen);
  build_top_bar(safe);
  build_title(safe);
  build_start_hint(safe);
  build_collection_button(safe);
  build_leaderboard_control(safe);
  build_lang_button(safe);
  build_motion_switch(safe);
  build_dev_field(safe, screen, options.dev);
}

}  // namespace unveil::ui_layout
