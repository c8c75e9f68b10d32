/*
 * Paints house ads and offer cards from UI nodes, flat shapes and labels. Control enters at
 * draw_house_ad, which picks one of three layouts by number, or at draw_offer_card, which picks
 * one of two by placement name. Both build under the object they are given and share the statue
 * helper, directly or through statue_grid, which calls it once per cell. The helpers work out
 * their parts from the size in the Place passed down, so that size has to be real units. No state
 * is kept between calls, and neither entry point clears its parent first.
 */
#include "content/services_art.h"

#include "content/ui_build.h"
#include "localisation/local_ui_font.h"

namespace unveil::services_art {
namespace {
using namespace ui_build;
using namespace ui_style;

constexpr color kJade = color::hex(0x3fbf8f);
constexpr color kJadeDeep = color::hex(0x1f7d5c);
constexpr color kStone = color::hex(0xd8d2c4);
constexpr color kVeil{0.55f, 0.6f, 0.75f, 0.35f};
constexpr color kNight = color::hex(0x151a38);

/// A bust on a column, in a box of `p`: the figure scales with the box's height.
Object* statue(Object* parent, std::string_view name, const Place& p, color body, color deep) {
  Object* s = node(parent, name, p);
  // Only the height counts: the width in `p` does not affect the figure, so a box 160 high gives
  // one 96 wide. The caller has to leave at least 0.6 of the height as width.
  const float h = p.size.y, w = h * 0.6f;
  // Stands a piece on the box's bottom centre, `y` up from there. It has no sideways offset, which
  // is why the two off-centre flutes are written out in full.
  auto part = [&](const char* n, float y, float pw, float ph, color c, Sprite sp) {
    paint(node(s, n, at({0.5f, 0}, {0, y}, {pw, ph}, {0.5f, 0})), c, std::move(sp));
  };
  // The glow takes the body's hue but its own alpha, so a translucent body does not thin it.
  paint(node(s, "glow", at({0.5f, 0.5f}, {0, h * 0.1f}, {w * 1.5f, h * 1.05f})), color{body.r, body.g, body.b, 0.18f},
        Sprite::soft_rect(w * 0.7f));
  part("shoulders", h * 0.33f, w * 0.92f, h * 0.3f, body, Sprite::circle_shape());
  part("neck", h * 0.55f, w * 0.2f, h * 0.12f, body, Sprite::rounded_rect(w * 0.05f));
  part("head", h * 0.62f, w * 0.38f, w * 0.38f, body, Sprite::circle_shape());
  part("bun", h * 0.81f, w * 0.16f, w * 0.16f, body, Sprite::circle_shape());
  // Spans 0.30h to 0.36h, overlapping the column's top at 0.31h and the shoulders' bottom at
  // 0.33h, so no gap shows at any size.
  part("capital", h * 0.3f, w * 0.86f, h * 0.06f, deep, Sprite::rounded_rect(h * 0.015f));
  part("column", h * 0.06f, w * 0.56f, h * 0.25f, deep, Sprite::rounded_rect(h * 0.01f));
  part("flute_l", h * 0.08f, w * 0.05f, h * 0.21f, color{1, 1, 1, 0.16f}, Sprite::rounded_rect(w * 0.02f));
  paint(node(s, "flute_r", at({0.5f, 0}, {w * 0.14f, h * 0.08f}, {w * 0.05f, h * 0.21f}, {0.5f, 0})),
        color{1, 1, 1, 0.16f}, Sprite::rounded_rect(w * 0.02f));
  paint(node(s, "flute_m", at({0.5f, 0}, {-w * 0.14f, h * 0.08f}, {w * 0.05f, h * 0.21f}, {0.5f, 0})),
        color{1, 1, 1, 0.16f}, Sprite::rounded_rect(w * 0.02f));
  part("base", 0, w, h * 0.07f, deep, Sprite::rounded_rect(h * 0.015f));
  return s;
}

/// A few rows of the tower's blocks, some cut away.
void tower_rows(Object* parent, const Place& p) {
  Object* t = node(parent, "tower", p);
  const color rows[] = {kAccent, kTeal, kGold};
  // A 560 by 180 box gives a pitch of 80 by 60 and, with 4 units left free on each side, blocks of
  // 72 by 52.
  const float bw = p.size.x / 7, bh = p.size.y / 3;
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 7; ++c) {
      // Row 0 is the bottom one. These gaps leave 18 of the 21 blocks.
      if ((r == 0 && (c == 2 || c == 3)) || (r == 1 && c == 5)) continue;  // cut
      Object* b = node(t, "block", at({0, 0}, {c * bw + 4, r * bh + 4}, {bw - 8, bh - 8}, {0, 0}));
      paint(b, rows[r], Sprite::rounded_rect(10));
    }
}

void headline(Object* area, float from_top, Code title, Code body, color ink) {
  auto* t = shadowed(label(area, "headline", top_band(from_top, 100, 40), title, Type::title, ink));
  t->shrink_to_fit = true;
  // Starts 8 units below the title's 100-unit band.
  label(area, "body", top_band(from_top + 108, 130, 60), body, Type::body, ink)->color.a = 0.85f;
}

void play_pill(Object* area) {
  Object* pill = node(area, "cta", bottom_band(120, kButtonHeight, 150));
  paint(pill, kAccentDeep, Sprite::rounded_rect(kButtonHeight * 0.5f));
  Object* face = node(pill, "face", fill());
  // Lifting the face's lower edge by 8 leaves a strip of the darker pill showing as a lip.
  face->get_component<rect_transform>()->set_offset_min({0, 8});
  paint(face, kAccent, Sprite::rounded_rect(kButtonHeight * 0.5f));
  text* caption = label(face, "label", fill(), Code{"house_play"}, Type::button, kWhite);
  caption->object()->get_component<rect_transform>()->set_offset_min({kButtonHeight * 0.4f, 0});  // clear of the ends
  caption->object()->get_component<rect_transform>()->set_offset_max({-kButtonHeight * 0.4f, 0});
}

// Shows the first `won` cells as coloured statues and the rest veiled; zero veils them all, a
// count past the end veils none. `cols` and `rows` must be above zero.
void statue_grid(Object* parent, const Place& p, int cols, int rows, int won) {
  Object* g = node(parent, "grid", p);
  const float cw = p.size.x / cols, ch = p.size.y / rows;
  for (int i = 0; i < cols * rows; ++i) {
    // Cells fill from the top left while y grows upwards, hence the flipped row. With 3 by 3 and 4
    // won, the top row and the middle row's left cell are coloured.
    const int c = i % cols, r = rows - 1 - i / cols;
    Object* cell = node(g, "cell", at({0, 0}, {c * cw + 8, r * ch + 8}, {cw - 16, ch - 16}, {0, 0}));
    paint(cell, color{1, 1, 1, 0.08f}, Sprite::rounded_rect(22));
    const bool has = i < won;
    const color tones[] = {kGold, kJade, kStone, kAccent};
    statue(cell, "statue", at({0.5f, 0}, {0, 10}, {(cw - 16) * 0.8f, ch - 40}, {0.5f, 0}), has ? tones[i % 4] : kVeil,
           has ? color{0.1f, 0.1f, 0.16f, 0.55f} : color{0.4f, 0.45f, 0.6f, 0.35f});
    if (!has) {
      text* mark = label(cell, "veiled", fill(), "?", Type::heading, kWhite);
      mark->color.a = 0.7f;
      mark->object()->add_component<local_ui_font>();
    }
  }
}
}  // namespace

void draw_house_ad(Object* area, AdKind kind, int creative) {
  // The second modulo keeps negative numbers in 0..2: -1 gives 2, where a plain % would index
  // before `backs`.
  const int which = ((creative % 3) + 3) % 3;
  const color backs[] = {kNight, color::hex(0x0f3d3a), color::hex(0x2a1846)};
  paint(node(area, "back", fill()), backs[which]);
  paint(node(area, "glow", at({0.5f, 0.5f}, {0, 40}, {900, 900})), color{1, 1, 1, 0.06f}, Sprite::circle_shape());
  switch (which) {
    case 0:
      shadowed(label(area, "logo", top_band(170, 140), "UNVEIL", Type::title, kWhite))->font_size = 120;
      label(area, "tagline", top_band(320, 60, 40), Code{"house_tagline"}, Type::body, kWhite)->color.a = 0.85f;
      statue(area, "statue", at({0.5f, 0.5f}, {0, 60}, {300, 420}), kGold, color::hex(0xb7831d));
      tower_rows(area, at({0.5f, 0.5f}, {0, -230}, {560, 180}));
      break;
    case 1:
      headline(area, 170, Code{"house_collect"}, Code{"offer_collection_body"}, kWhite);
      statue_grid(area, at({0.5f, 0.5f}, {0, -70}, {600, 600}), 3, 3, 4);
      break;
    default:
      headline(area, 170, Code{"house_variant"}, Code{"offer_variant_body"}, kWhite);
      statue(area, "statue", at({0.5f, 0.5f}, {0, -80}, {380, 560}), kJade, kJadeDeep);
      break;
  }
  // Layout 2 gets the button only as an interstitial; the other two have it in every kind.
  if (kind == AdKind::interstitial || which != 2) play_pill(area);
}

void draw_offer_card(Object* face, std::string_view placement) {
  // Just the exact name "Lobby2" selects the variant card; any other placement, an empty one
  // included, falls back to the collection.
  const bool collection = placement != "Lobby2";
  Object* art = node(face, "art", top_band(0, 470));
  paint(art, collection ? kNight : color::hex(0x0f3d3a), Sprite::rounded_rect(40));
  if (collection) {
    // Three won of six: a coloured top row over a veiled bottom row.
    statue_grid(art, at({0.5f, 0.5f}, {0, 0}, {420, 400}), 3, 2, 3);
  } else {
    statue(art, "statue", at({0.5f, 0.5f}, {0, -10}, {260, 400}), kJade, kJadeDeep);
    Object* badge = node(art, "new", at({0, 1}, {28, -28}, {156, 56}, {0, 1}));
    paint(badge, kGold, Sprite::rounded_rect(28));
    text* fresh = label(badge, "label", fill(), Code{"offer_new"}, Type::button, kInk);
    fresh->font_size = 28;
    fresh->object()->get_component<rect_transform>()->set_offset_min({20, 0});
    fresh->object()->get_component<rect_transform>()->set_offset_max({-20, 0});
  }
  label(face, "title", top_band(500, 70, 40), Code{collection ? "offer_collection_title" : "offer_variant_title"},
        Type::heading, kInk);
  label(face, "body", top_band(580, 110, 56), Code{collection ? "offer_collection_body" : "offer_variant_body"},
        Type::body, kInkSoft);
}

}  // namespace unveil::services_art
