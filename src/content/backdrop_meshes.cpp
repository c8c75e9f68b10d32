#include "content/backdrop_meshes.h"

#include <cmath>
#include <vector>

#include "content/meshes.h"

namespace unveil {
namespace {

/// A small fixed generator: the scenery is the same on every run and never draws from the game's
/// random numbers.
struct Lcg {
  uint32_t s;
  float next() {
    s = s * 1664525u + 1013904223u;
    return static_cast<float>(s >> 8) / 16777216.0f;
  }
  float range(float a, float b) { return a + (b - a) * next(); }
};

/// Every triangle gets its own corners and its face normal: the faceted look.
MeshData faceted(const MeshData& in) {
  MeshData m;
  m.positions.reserve(in.indices.size());
  for (size_t i = 0; i + 2 < in.indices.size(); i += 3) {
    const uint32_t t[3] = {in.indices[i], in.indices[i + 1], in.indices[i + 2]};
    vec3 n = cross(in.positions[t[1]] - in.positions[t[0]], in.positions[t[2]] - in.positions[t[0]]).normalized();
    for (uint32_t k : t) {
      m.indices.push_back(static_cast<uint32_t>(m.positions.size()));
      m.positions.push_back(in.positions[k]);
      m.normals.push_back(n);
      m.uvs.push_back(in.uvs.empty() ? vec2{} : in.uvs[k]);
      m.colors.push_back(in.colors.empty() ? color{} : in.colors[k]);
    }
  }
  return m;
}

/// Shades by height: `bottom` at y <= lo, white at y >= hi.
void shade_by_height(MeshData& m, float lo, float hi, color bottom) {
  m.colors.resize(m.positions.size());
  for (size_t i = 0; i < m.positions.size(); ++i) {
    float t = std::clamp((m.positions[i].y - lo) / std::max(hi - lo, 1e-4f), 0.0f, 1.0f);
    color c = m.colors[i];
    m.colors[i] = {c.r * (bottom.r + (1 - bottom.r) * t), c.g * (bottom.g + (1 - bottom.g) * t),
                   c.b * (bottom.b + (1 - bottom.b) * t), c.a};
  }
}

}  // namespace

MeshData make_tower_plinth(float radius, float depth) {
  const float r = radius, d = std::max(depth, 0.5f);
  // The slab and its wider foot, smooth, from the foot's underside up to the top face.
  const vec2 slab[] = {{r * 0.86f, -0.4f}, {r * 1.06f, -0.36f}, {r * 1.08f, -0.3f}, {r * 1.08f, -0.2f}, {r * 1.02f, -0.16f},
                       {r, -0.12f},        {r, -0.02f},         {r * 0.98f, 0},      {0, 0}};
  MeshData m = make_lathe(slab, 48, 30);
  // The rock under the foot: 12 facets with jittered radii read as hewn stone.
  const vec2 rock_profile[] = {{0, -d}, {r * 0.3f, -d * 0.82f}, {r * 0.62f, -d * 0.5f}, {r * 0.9f, -0.38f}, {0, -0.38f}};
  MeshData rock = make_lathe(rock_profile, 12, 5);
  for (vec3& p : rock.positions)
    if (p.y < -0.39f) {
      // A function of the point itself, so the corners that neighbouring strips share still meet.
      float a = std::atan2(p.x, p.z);
      float k = 0.95f + 0.08f * std::sin(3 * a + 7 * p.y) * std::cos(5 * a - 3 * p.y);
      p.x *= k;
      p.z *= k;
    }
  MeshData rough = faceted(rock);
  shade_by_height(rough, -d, -0.38f, {0.58f, 0.55f, 0.64f, 1});
  append_mesh(m, rough);
  return m;
}

MeshData make_cloud_sea(float near_z, float far_z, float half_width, unsigned seed) {
  MeshData m;
  Lcg rng{seed};
  const MeshData puff = make_sphere(1.0f, 11, 5);  // soft enough once fogged; a few hundred puffs
  const float span = std::max(far_z - near_z, 1.0f);
  // Rows of clouds from near to far; each cloud is a cluster of flattened puffs.
  for (float z = near_z; z < far_z;) {
    float t = (z - near_z) / span;
    float size = 3.2f + 9.0f * t;  // far clouds are bigger, so the sea keeps its grain on screen
    float width = half_width * (0.3f + 0.7f * t);
    for (float x = -width + rng.range(0, size); x < width; x += size * rng.range(2.4f, 3.6f)) {
      int puffs = 3 + static_cast<int>(rng.next() * 3);
      float y0 = rng.range(-0.6f, 0.3f) * size * 0.25f;
      for (int i = 0; i < puffs; ++i) {
        float s = size * rng.range(0.45f, 0.8f);
        vec3 at{x + rng.range(-1.0f, 1.0f) * size, y0 + rng.range(-0.1f, 0.15f) * size - s * 0.2f,
                z + rng.range(-0.4f, 0.4f) * size};
        append_mesh(m, puff, mat4::trs(at, quat::euler({0, rng.range(0, 360), 0}), {s * 1.4f, s * 0.42f, s}));
      }
    }
    z += size * rng.range(1.1f, 1.6f);
  }
  // Undersides sink into a cool shade; the tops keep the material's colour.
  for (size_t i = 0; i < m.positions.size(); ++i) {
    float k = std::clamp(m.normals[i].y * 0.5f + 0.5f, 0.0f, 1.0f);
    float v = 0.8f + 0.2f * k;
    m.colors[i] = {v * 0.97f, v * 0.96f, v, 1};
  }
  return m;
}

}  // namespace unveil
