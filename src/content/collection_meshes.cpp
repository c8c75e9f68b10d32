#include "content/collection_meshes.h"

#include "content/meshes.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace unveil {
namespace {

/// Radius of the sheet at height t (0 hem, 1 top of the crown) before the pleats.
float profile_radius(float t) {
  if (t > kDrapeShoulderT) {  // the crown: a quarter ellipse closing at the top
    float k = (t - kDrapeShoulderT) / (1 - kDrapeShoulderT);
    return kDrapeShoulderRadius * std::sqrt(std::max(0.0f, 1 - k * k));
  }
  // The body flares from the shoulders to the hem (0.5).
  float k = 1 - t / kDrapeShoulderT;
  return kDrapeShoulderRadius + (0.5f - kDrapeShoulderRadius) * k * k;
}

}  // namespace

MeshData make_drape(int folds, int segments, int rings) {
  MeshData m;
  segments = std::max(8, segments);
  rings = std::max(4, rings);
  const float bottom = kDrapeHem, top = kDrapeTop;
  const int cols = segments + 1;
  for (int i = 0; i <= rings; ++i) {
    const float t = static_cast<float>(i) / rings;
    const float y = bottom + (top - bottom) * t;
    // Pleats hang from the shoulders and deepen to the hem; the crown stays smooth.
    const float depth = t < 0.8f ? 0.07f * (1 - t / 0.8f) + 0.012f : 0.012f * (1 - (t - 0.8f) / 0.2f);
    for (int j = 0; j <= segments; ++j) {
      const float a = 2 * kPi * static_cast<float>(j) / segments;
      const float wave = std::sin(a * static_cast<float>(folds) + t * 1.7f);
      const float r = profile_radius(t) * (1 + depth * wave / 0.36f);
      m.positions.push_back({r * std::sin(a), y, r * std::cos(a)});
      m.uvs.push_back({static_cast<float>(j) / segments, t});
    }
  }
  for (int i = 0; i < rings; ++i)
    for (int j = 0; j < segments; ++j) {
      const uint32_t a = static_cast<uint32_t>(i * cols + j), b = a + 1;
      const uint32_t c = static_cast<uint32_t>((i + 1) * cols + j + 1), d = c - 1;
      m.indices.insert(m.indices.end(), {a, b, c, a, c, d});
    }
  // Smooth normals from the faces around each vertex; the seam's two columns share theirs.
  m.normals.assign(m.positions.size(), vec3{});
  for (size_t k = 0; k + 2 < m.indices.size(); k += 3) {
    const vec3 &p0 = m.positions[m.indices[k]], &p1 = m.positions[m.indices[k + 1]], &p2 = m.positions[m.indices[k + 2]];
    const vec3 n = cross(p1 - p0, p2 - p0);
    for (int e = 0; e < 3; ++e) m.normals[m.indices[k + static_cast<size_t>(e)]] += n;
  }
  for (int i = 0; i <= rings; ++i) {
    vec3& first = m.normals[static_cast<size_t>(i * cols)];
    vec3& last = m.normals[static_cast<size_t>(i * cols + segments)];
    first = last = first + last;
  }
  for (vec3& n : m.normals) n = n.sqr_length() > 1e-12f ? n.normalized() : vec3::up();
  return m;
}

MeshId drape_mesh() {
  static MeshId id;
  if (!id || !active_renderer().mesh_alive(id)) id = active_renderer().create_mesh(make_drape());
  return id;
}

MeshId drape_cord_mesh() {
  static MeshId id;
  if (!id || !active_renderer().mesh_alive(id)) id = active_renderer().create_mesh(make_torus(0.37f, 0.022f, 48, 8));
  return id;
}

}  // namespace unveil
