#include "content/tower_variants.h"

namespace unveil {
namespace {

struct Palette {
  unsigned block, trap, stripe, statue, veil, cut;
  PatternKind statue_pattern;
};

// Coral on marble, mint on bronze, lilac on jade, sun on slate, sky on rose gold, sand on obsidian.
constexpr Palette kPalettes[kVariantCount] = {
    {0xff9a8b, 0x3a3f6b, 0xffc857, 0xf6efe4, 0xeae6ff, 0xffb199, PatternKind::none},
    {0x7fdcb4, 0x2f4858, 0xf6ae2d, 0xc98b4f, 0xdff7ee, 0x9ff0cf, PatternKind::none},
    {0xc3a6ff, 0x463a6b, 0x9ef0ff, 0x5fb89a, 0xf1e9ff, 0xd9c6ff, PatternKind::dots},
    {0xffd166, 0x33312e, 0xef476f, 0x6c7a89, 0xfff4d6, 0xffe29a, PatternKind::none},
    {0x8fd3f4, 0x274060, 0xffe066, 0xe8b4a0, 0xe3f4fd, 0xbfe8ff, PatternKind::bands},
    {0xf2d0a4, 0x4a2c2a, 0x7ae582, 0x2b2d42, 0xfdf0e0, 0xffe3bf, PatternKind::checker},
};

}  // namespace

TowerVariants tower_variants() {
  TowerVariants v;
  for (const Palette& p : kPalettes) {
    Material block;
    block.base_color = color::hex(p.block);
    block.rim = 0.3f;
    v.block.push_back(block);

    Material trap;
    trap.base_color = color::hex(p.trap);
    trap.pattern = {PatternKind::stripes, color::hex(p.stripe), 6.0f, 0.35f};
    trap.gloss = 0.45f;
    v.trap.push_back(trap);

    Material statue;
    statue.base_color = color::hex(p.statue);
    statue.gloss = 0.35f;
    statue.rim = 0.35f;
    if (p.statue_pattern != PatternKind::none) statue.pattern = {p.statue_pattern, color(1, 1, 1, 0.18f), 5.0f, 0.3f};
    v.statue.push_back(statue);

    Material veil;
    veil.base_color = color::hex(p.veil, 0.62f);
    veil.blend = BlendMode::alpha;
    veil.double_sided = true;
    veil.pattern = {PatternKind::bands, color(1, 1, 1, 0.35f), 6.0f, 0.2f};
    veil.rim = 0.5f;
    veil.cast_shadow = false;
    v.veil.push_back(veil);

    v.cut.push_back(color::hex(p.cut));
  }
  return v;
}

}  // namespace unveil
