#include "content/tower_variants.h"

namespace unveil {
namespace {

/// What a statue is made of.
enum class Stone { marble, bronze, jade, gold, terracotta, porcelain };

struct Palette {
  unsigned block, trap, stripe, veil, cut;
  Stone statue;
  unsigned sky_top, sky_bottom, haze, cloud, stone;
};

// Light blocks and dark, banded traps in every variant, so the two differ in greyscale too; the
// statue's stone contrasts with the blocks it hides behind.
constexpr Palette kPalettes[kVariantCount] = {
    // coral blocks, navy traps, a marble statue under a morning sky
    {0xff8f7e, 0x2c3266, 0xffc857, 0xc9c2ee, 0xff7a66, Stone::marble, 0x7fc2ef, 0xfde3cc, 0xf4dcd0, 0xd9cfd0, 0xb9aaa4},
    // mint blocks, slate traps, bronze
    {0x72d8b2, 0x263f4d, 0xf6ae2d, 0xb9dfe6, 0x3fbf8f, Stone::bronze, 0x79cbd6, 0xf3f1dc, 0xe3efe0, 0xcfdad5, 0xa7b3a3},
    // lilac blocks, plum traps, jade
    {0xbaa2ff, 0x3a2c63, 0x8ef0ff, 0xf0c6de, 0x9b7bff, Stone::jade, 0xa2b1f2, 0xf8e2f0, 0xeedcf0, 0xd9cfe3, 0xb1a5c3},
    // sky-blue blocks, ink traps, gold
    {0x78c4f2, 0x1f355a, 0xffe066, 0xf1dcae, 0x42a6e8, Stone::gold, 0x8ccff5, 0xfff0d4, 0xf6ead8, 0xd6dbe0, 0xb7ad9b},
    // sand blocks, umber traps, terracotta
    {0xf4d19f, 0x4a2c2a, 0x7ae582, 0xc9dfbf, 0xe0a458, Stone::terracotta, 0x97c0e6, 0xffd9bd, 0xf7d7c4, 0xe0d0cb, 0xc09e87},
    // rose blocks, night traps, blue-and-white porcelain
    {0xf7a9c6, 0x2b2d42, 0x9be7ff, 0xc6cdf2, 0xf0709f, Stone::porcelain, 0xbcb1f0, 0xffe4ec, 0xf6dce8, 0xdccfe0, 0xb4a2b8},
};

Material statue_material(Stone s) {
  Material m;
  switch (s) {
    case Stone::marble:  // warm white with faint grey veins
      m.base_color = color::hex(0xf3eee6);
      m.gloss = 0.45f;
      m.rim = 0.3f;
      m.pattern = {PatternKind::stripes, color(0.55f, 0.55f, 0.6f, 0.16f), 2.5f, 0.06f};
      break;
    case Stone::bronze:
      m.base_color = color::hex(0xc98a4b);
      m.emissive = color(0.06f, 0.03f, 0.0f);
      m.gloss = 1.0f;
      m.rim = 0.55f;
      break;
    case Stone::jade:  // green with soft lighter clouding
      m.base_color = color::hex(0x3fae86);
      m.gloss = 0.8f;
      m.rim = 0.5f;
      m.pattern = {PatternKind::dots, color(0.75f, 1.0f, 0.88f, 0.18f), 3.0f, 0.7f};
      break;
    case Stone::gold:
      m.base_color = color::hex(0xf5c14a);
      m.emissive = color(0.12f, 0.07f, 0.0f);
      m.gloss = 1.2f;
      m.rim = 0.6f;
      break;
    case Stone::terracotta:  // matte fired clay with painted rings
      m.base_color = color::hex(0xd0714a);
      m.gloss = 0.1f;
      m.rim = 0.25f;
      m.pattern = {PatternKind::bands, color(0.45f, 0.2f, 0.12f, 0.3f), 5.0f, 0.12f};
      break;
    case Stone::porcelain:  // glazed white with cobalt bands
      m.base_color = color::hex(0xf7f9ff);
      m.gloss = 0.9f;
      m.rim = 0.35f;
      m.pattern = {PatternKind::bands, color::hex(0x2f5fb3, 0.8f), 2.5f, 0.09f};
      break;
  }
  return m;
}

}  // namespace

TowerVariants tower_variants() {
  TowerVariants v;
  for (const Palette& p : kPalettes) {
    Material block;
    block.base_color = color::hex(p.block);
    block.rim = 0.3f;
    block.gloss = 0.25f;
    v.block.push_back(block);

    Material trap;
    trap.base_color = color::hex(p.trap);
    trap.pattern = {PatternKind::stripes, color::hex(p.stripe), 6.0f, 0.26f};
    trap.gloss = 0.5f;
    trap.rim = 0.35f;
    v.trap.push_back(trap);

    v.statue.push_back(statue_material(p.statue));

    // Opaque cloth: the sleeve is closed, so it needs neither blending nor back faces.
    Material veil;
    veil.base_color = color::hex(p.veil);
    veil.rim = 0.45f;
    veil.gloss = 0.15f;
    veil.cast_shadow = false;
    v.veil.push_back(veil);

    v.cut.push_back(color::hex(p.cut));
    v.backdrop.push_back({color::hex(p.sky_top), color::hex(p.sky_bottom), color::hex(p.haze), color::hex(p.cloud),
                          color::hex(p.stone)});
  }
  return v;
}

}  // namespace unveil
