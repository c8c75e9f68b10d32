#pragma once
// A stand-alone picture of the play field for render tests, shots and benchmarks: the ring of
// 3 x 36 blocks with traps, the statue inside, veils below, the blade, its aim ring and sparks,
// seen by the play camera. It uses the same numbers as the tower (10 degrees per column, rows
// 0.45 apart, width factors per row) but builds world matrices directly.
#include <cmath>
#include <random>
#include <vector>

#include "content/meshes.h"
#include "platform/render.h"

namespace unveil::testing_scene {

struct Meshes {
  MeshId block, trap, veil, blade, aim, statue;
};

inline Meshes upload_meshes(Renderer& r, int statue = 1) {
  Meshes m;
  m.block = r.create_mesh(make_ring_block());
  m.trap = r.create_mesh(make_trap_block());
  m.veil = r.create_mesh(make_veil(1.95f, 0.5f));
  m.blade = r.create_mesh(make_blade());
  m.aim = r.create_mesh(make_aim_ring());
  m.statue = r.create_mesh(build_statue_mesh(statue));
  return m;
}

/// The camera's rotation that looks from `eye` at `target` (camera forward is its +z).
inline quat look_rotation(vec3 eye, vec3 target) {
  vec3 f = (target - eye).normalized();
  float yaw = std::atan2(f.x, f.z) * kRad2Deg;
  float pitch = std::asin(std::clamp(-f.y, -1.0f, 1.0f)) * kRad2Deg;
  return quat::euler({pitch, yaw, 0});
}

inline Camera play_camera() {
  Camera c;
  c.position = {0, 2.4f, -6.2f};
  c.rotation = look_rotation(c.position, {0, -0.85f, 0});
  c.fov_y = 60;
  c.background_top = color::hex(0x86cbef);
  c.background_bottom = color::hex(0xfde2c8);
  return c;
}

struct Palette {
  Material block, trap, veil, statue, blade, aim;
};

inline Palette palette() {
  Palette p;
  p.block.base_color = color::hex(0xff9a8b);  // coral
  p.block.rim = 0.3f;
  p.trap.base_color = color::hex(0x33365c);   // deep indigo with amber hazard bands
  p.trap.pattern = {PatternKind::stripes, color::hex(0xffc857), 5.0f, 0.22f};
  p.trap.gloss = 0.45f;
  p.veil.base_color = color(0.86f, 0.84f, 1.0f, 0.6f);
  p.veil.blend = BlendMode::alpha;
  p.veil.double_sided = true;
  p.veil.pattern = {PatternKind::bands, color(1, 1, 1, 0.35f), 6.0f, 0.2f};
  p.veil.rim = 0.5f;
  p.statue.base_color = color::hex(0xf6efe4);  // marble
  p.statue.gloss = 0.35f;
  p.statue.rim = 0.35f;
  p.blade.base_color = color::hex(0xe9f1f7);
  p.blade.emissive = color(0.12f, 0.14f, 0.18f);
  p.blade.gloss = 0.9f;
  p.aim.base_color = color(1, 1, 1, 0.35f);
  p.aim.shading = Shading::unlit;
  p.aim.blend = BlendMode::additive;
  return p;
}

inline constexpr float kGapY = 0.45f;
inline constexpr float kSkinScale = 1.5f;    // the block template's visual scale in x and z
inline constexpr float kBlockHeight = 0.42f;  // the block template's visual height scale
inline constexpr float kWidth[3] = {0.95f, 1.05f, 1.1f};
inline constexpr float kTowerTurn = 4.0f;  // degrees, so the seams do not line up with the view

inline bool is_trap(int row, int column) {
  // Groups of 2..5 around the ring, as the tower's generation lays them out.
  static const int starts[3][3] = {{2, 14, 26}, {33, 9, -1}, {20, -1, -1}};
  static const int lengths[3][3] = {{3, 2, 4}, {5, 2, 0}, {4, 0, 0}};
  for (int g = 0; g < 3; ++g) {
    int s = starts[row][g], l = lengths[row][g];
    if (s < 0) continue;
    for (int k = 0; k < l; ++k)
      if ((s + k) % 36 == column) return true;
  }
  return false;
}

inline mat4 block_matrix(int row, int column) {
  float w = kWidth[row];
  return mat4::trs({0, -kGapY * row, 0}, quat::euler({0, 10.0f * column + kTowerTurn, 0}),
                   {kSkinScale * w, kBlockHeight, kSkinScale * w});
}

/// World position of the middle of a block's outer face (for checking pixels).
inline vec3 block_face_centre(int row, int column) {
  float a = (10.0f * column + kTowerTurn) * kDeg2Rad, r = 1.2f * kSkinScale * kWidth[row];
  return {r * std::sin(a), -kGapY * row, r * std::cos(a)};
}

/// Fills `list` with the play field. `falling` adds that many cut blocks tumbling below the
/// ring and `sparks` that many particles (both for benchmarks).
inline void build(RenderList& list, const Meshes& m, int falling = 0, int sparks = 24, uint32_t seed = 7) {
  Palette p = palette();
  list.cameras.push_back(play_camera());
  list.light.shadow_center = {0, -1.2f, 0};
  list.light.shadow_radius = 3.6f;
  list.fog.enabled = true;
  list.fog.fog_color = color::hex(0xfde2c8);
  list.fog.start = 8;
  list.fog.end = 22;
  const uint32_t block = list.material(p.block), trap = list.material(p.trap), veil = list.material(p.veil);
  const uint32_t statue = list.material(p.statue), blade = list.material(p.blade), aim = list.material(p.aim);

  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 36; ++c) {
      bool t = is_trap(r, c);
      list.add(t ? m.trap : m.block, t ? trap : block, block_matrix(r, c));
    }
  list.add(m.statue, statue, mat4::trs({0, -3.0f, 0}, {}, vec3(1.45f, 1.45f, 1.45f)));
  for (int j = 0; j < 3; ++j) {
    float y = -kGapY * 3 - 0.315f - j * kGapY, w = 1.0f + 0.05f * j;
    list.add(m.veil, veil, mat4::trs({0, y, 0}, {}, {w, kGapY * 2.1f, w}));
  }
  const vec3 blade_pos{0.35f, -kGapY, -2.0f * kWidth[1]};
  list.add(m.blade, blade, mat4::trs(blade_pos, quat::euler({0, 0, -8}), vec3(1.1f, 1.1f, 1.1f)));
  list.add(m.aim, aim, mat4::trs({0, blade_pos.y, 0}, {}, {kWidth[1] * 2, 0.15f, kWidth[1] * 2}));

  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> u(0, 1);
  for (int i = 0; i < falling; ++i) {
    int r = i % 3;
    vec3 pos{(u(rng) - 0.5f) * 4, -1.5f - 6 * u(rng), -1.5f - 2 * u(rng)};
    list.add(i % 7 == 0 ? m.trap : m.block, i % 7 == 0 ? trap : block,
             mat4::trs(pos, quat::euler({360 * u(rng), 360 * u(rng), 360 * u(rng)}),
                       {kSkinScale * kWidth[r], kBlockHeight, kSkinScale * kWidth[r]}));
  }
  if (sparks > 0) {
    ParticleBatch pb;
    pb.blend = BlendMode::additive;
    for (int i = 0; i < sparks; ++i) {
      float a = u(rng) * 2 * kPi, d = 0.1f + 0.5f * u(rng);
      ParticleSprite s;
      s.position = blade_pos + vec3(std::cos(a) * d + 0.3f, std::sin(a) * d * 0.7f, -0.2f * u(rng));
      s.size = 0.08f + 0.14f * u(rng);
      s.tint = color(1.0f, 0.45f + 0.3f * u(rng), 0.3f, 1.0f);
      pb.sprites.push_back(s);
    }
    list.particles.push_back(std::move(pb));
  }
}

}  // namespace unveil::testing_scene
