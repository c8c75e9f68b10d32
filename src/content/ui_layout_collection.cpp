// The collection screen: a header (back, title, the counter of won variants), the scrolling list
// of rows with its scroll bar, the row and veil templates, and the screen's own camera, which
// draws the statues' layer over the list and only inside it.
#include "collection/icon_tex.h"
#include "collection/list_statue.h"
#include "collection/ui_statue.h"
#include "collection/util.h"
#include "content/collection_meshes.h"
#include "content/collection_parts.h"
#include "content/tower_variants.h"
#include "content/ui_build.h"
#include "content/ui_layout_parts.h"
#include "platform/render.h"
#include "ui/androidEscapeBt.h"
#include "ui/ui_manager.h"

namespace unveil::ui_layout {

using namespace ui_build;
using namespace ui_style;

namespace {

constexpr const char* kLayer = "collection";
constexpr color kBackdrop = color::hex(0x242a4d);
constexpr color kBackdropLow = color::hex(0x1a1f3b);
constexpr color kCard{1, 1, 1, 0.09f};
constexpr color kSocket{1, 1, 1, 0.16f};
constexpr float kHeaderHeight = 150;
constexpr float kIcon = 64;

/// The cloth over a statue not yet won; the screen gives it the variant's block material.
Object* build_veil_template() {
  Object* root = create_template("collectVeil");
  root->set_layer(render_layers::index(kLayer));  // created under statues already on the layer
  root->add_component<mesh_renderer>()->mesh = drape_mesh();
  // A gold cord tied round its shoulders: wrapped, waiting to be unveiled.
  Object* cord = create_object("cord", root);
  cord->set_layer(root->layer());
  cord->set_local_position({0, 0.34f, 0});
  auto* mr = cord->add_component<mesh_renderer>();
  mr->mesh = drape_cord_mesh();
  Material gold;
  gold.base_color = color::hex(0xf2c14e);
  gold.emissive = color(0.12f, 0.08f, 0.0f);
  gold.gloss = 1.0f;
  gold.cast_shadow = false;
  mr->material(gold);
  return root;
}

/// One row: a card beside the statue with an icon per variant (outer ring in the variant's block
/// colour, inner disc in its statue's), over empty sockets, and a tap target across the row.
Object* build_row_template() {
  Object* row = create_template("listStatue");
  auto* rt = row->add_component<rect_transform>();
  rt->anchor_min = {0, 1};
  rt->anchor_max = {1, 1};
  rt->pivot = {0.5f, 0.5f};
  rt->size_delta = {-2 * kGap, 420};
  paint(row, {1, 1, 1, 0}, {}, true);  // the tap target
  auto* b = row->add_component<button>();
  b->pressed_scale = 0.98f;
  row->add_component<message_on_click>()->message = "changeNextTex";
  auto* ls = row->add_component<list_statue>();

  // The statue of an unmirrored row stands right of the axis: the card takes the left.
  Object* card = node(row, "card", at({0, 0.5f}, {0, 0}, {276, 236}, {0, 0.5f}));
  paint(card, kCard, Sprite::rounded_rect(36));
  auto* cap = label(card, "caption", top_band(22, 34), Code{"collection_colours"}, Type::caption, kWhite);
  cap->font = fonts::sans_bold();
  cap->color.a = 0.7f;
  cap->wrap = false;
  cap->shrink_to_fit = true;
  TowerVariants v = tower_variants();
  auto place = [](int k) {
    const float x = -84 + 84 * static_cast<float>(k % 3), y = -98 - 84 * static_cast<float>(k / 3);
    return at({0.5f, 1}, {x, y}, {kIcon, kIcon}, {0.5f, 0.5f});
  };
  for (int k = 0; k < kVariantCount; ++k) {
    Object* socket = node(card, "socket" + std::to_string(k), place(k));
    paint(socket, kSocket, Sprite::circle_shape());
    Object* hole = node(socket, "hole", fill(6));
    paint(hole, kBackdrop, Sprite::circle_shape());
  }
  // The variant on display gets a white ring round its icon.
  Place ring = place(0);
  ring.size = {kIcon + 16, kIcon + 16};
  Object* halo = node(card, "halo", ring);
  paint(halo, kWhite, Sprite::circle_shape());
  auto* sh = row->add_component<selected_halo>();
  sh->row = ls;
  sh->halo = halo->get_component<rect_transform>();
  for (int k = 0; k < kVariantCount; ++k) {
    Object* icon = node(card, "icon" + std::to_string(k), place(k));
    auto* it = icon->add_component<icon_tex>();
    it->img_o = paint(icon, v.block[static_cast<size_t>(k)].base_color, Sprite::circle_shape());
    Object* inner = node(icon, "inner", fill(12));
    it->img_i = paint(inner, v.statue[static_cast<size_t>(k)].base_color, Sprite::circle_shape());
    ls->ar_texIcon.push_back(Ref<Object>(icon));
  }
  return row;
}

/// Returns the counter.
text* build_header(Object* safe, Object* screen) {
  Object* head = node(safe, "header", top_band(0, kHeaderHeight));
  button* back = round_button(head, "bt_back", at({0, 0.5f}, {kMargin, 0}, {kIconButton, kIconButton}, {0, 0.5f}),
                              Look::chip, icon::chevron_left, [] { ui_manager::close("collection"); });
  screen->add_component<androidEscapeBt>()->bt_target = back;
  // The title between the back button and the counter, clear of both.
  auto* title = label(head, "title", fill(), Code{"collection"}, Type::heading, kWhite);
  title->object()->get_component<rect_transform>()->set_offset_min({kMargin + 176 + kGap, 0});
  title->object()->get_component<rect_transform>()->set_offset_max({-(kMargin + 176 + kGap), 0});
  title->font = fonts::display_bold();
  title->wrap = false;

  Object* chip = node(head, "counter", at({1, 0.5f}, {-kMargin, 0}, {176, 72}, {1, 0.5f}));
  paint(chip, kChip, Sprite::rounded_rect(36));
  icon_image(chip, "icon", at({0, 0.5f}, {20, 0}, {32, 32}, {0, 0.5f}), icon::star, kGold);
  auto* count = label(chip, "tx_collect", fill(), "0 / 0", Type::button, kWhite, text::align::middle_left);
  count->object()->get_component<rect_transform>()->set_offset_min({64, 0});
  count->wrap = false;
  count->shrink_to_fit = true;
  count->min_font_size = 18;
  return count;
}

}  // namespace

Object* build_collection(Object* root) {
  Object* screen = create_object("collection", root);
  auto* rt = screen->add_component<rect_transform>();
  rt->stretch();

  Object* bg = node(screen, "bg", fill());
  paint(bg, kBackdrop, {}, true);  // nothing below takes a touch while the screen is open
  Object* low = node(bg, "low", bottom_band(0, 520));
  paint(low, kBackdropLow, Sprite::soft_rect(260));
  Object* safe = safe_node(screen);
  text* counter = build_header(safe, screen);

  Object* list = node(safe, "list", fill());
  list->get_component<rect_transform>()->set_offset_max({0, -kHeaderHeight});
  paint(list, {1, 1, 1, 0}, {}, true);  // a drag anywhere on the list scrolls it
  list->add_component<rect_mask>();
  auto* scroll = list->add_component<scroll_rect>();
  Object* content = node(list, "tr_content", top_band(0, 0));
  scroll->content = content->get_component<rect_transform>();
  auto* hint = label(content, "hint", top_band(184, 128, 64), Code{"collection_hint"}, Type::body, kWhite);
  hint->color.a = 0.72f;
  hint->line_spacing = 1.1f;

  Object* track = node(safe, "scrollbar", at({1, 0}, {-10, 24}, {8, 0}, {1, 0}));
  track->get_component<rect_transform>()->anchor_max = {1, 1};
  track->get_component<rect_transform>()->size_delta.y = -kHeaderHeight - 48;
  paint(track, {1, 1, 1, 0.06f}, Sprite::rounded_rect(4));
  Object* handle = node(track, "handle", at({0.5f, 1}, {0, 0}, {8, 80}, {0.5f, 1}));
  paint(handle, {1, 1, 1, 0.45f}, Sprite::rounded_rect(4));
  auto* bar = track->add_component<scroll_bar>();
  bar->scroll = scroll;
  bar->handle = handle->get_component<rect_transform>();

  // The 3D side: the statues' parent and the camera that shows their layer over the list.
  Object* column = create_object("tr_3d", screen);
  Object* cam_obj = create_object("cam_collection", screen);
  auto* cam = cam_obj->add_component<camera>();
  cam->culling_mask = render_layers::bit(render_layers::index(kLayer));
  cam->over_ui = true;  // over the screens' canvas (order 0), under the services' overlays
  cam->clear = CameraClear::depth;
  cam->shadows = false;  // the column stands far outside the sun's shadow box
  cam->near_z = 1;
  cam->far_z = 30;
  cam_obj->add_component<camera_on_rect>()->target = list->get_component<rect_transform>();

  // The game world's camera, which the screen switches off while open, never sees the layer.
  if (Object* main_cam = find_object("Main Camera")) {
    if (auto* c = main_cam->get_component<camera>()) c->culling_mask &= ~render_layers::bit(render_layers::index(kLayer));
    if (Object* u = find_object("util"))
      if (auto* ut = u->get_component<util>()) ut->cam_ingame = main_cam;
  }

  // The screen's component comes after the list's, so the column follows this frame's scroll.
  auto* us = screen->add_component<ui_statue>();
  us->tx_collect = counter;
  us->pre_collectVeil = build_veil_template();
  us->veil_shoulder_radius = kDrapeShoulderRadius;
  us->veil_shoulder_y = kDrapeHem + (kDrapeTop - kDrapeHem) * kDrapeShoulderT;
  us->veil_hem_y = kDrapeHem;
  us->pre_listStatue = build_row_template();
  us->tr_3d = column;
  us->tr_content = content->get_component<rect_transform>();
  us->layer_3d = kLayer;
  if (Object* main = root->find_child("main"))
    if (Object* main_safe = main->find_child("safe")) screen->add_component<hide_while_open>()->covered = main_safe;
  screen->add_component<close_on_start>();
  return screen;
}

}  // namespace unveil::ui_layout
