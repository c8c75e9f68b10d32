#include "content/meshes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>

namespace unveil {

namespace {

/// Appends vertices and triangles to a MeshData with every array filled.
struct Builder {
  MeshData& m;
  uint32_t vertex(vec3 p, vec3 n, vec2 uv, color c = {1, 1, 1, 1}) {
    m.positions.push_back(p);
    m.normals.push_back(n);
    m.uvs.push_back(uv);
    m.colors.push_back(c);
    return static_cast<uint32_t>(m.positions.size() - 1);
  }
  void tri(uint32_t a, uint32_t b, uint32_t c) { m.indices.insert(m.indices.end(), {a, b, c}); }
  void quad(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    tri(a, b, c);
    tri(a, c, d);
  }
};

vec3 face_normal(vec3 a, vec3 b, vec3 c) { return cross(b - a, c - a).normalized(); }

/// A flat polygon (3 or 4 corners, any winding) of a convex shape centred on `centre`: wound and
/// lit outward. Quads are cut into `strips` along their longer x-running edge pair.
struct FlatPolygonSink {
  // Emits one flat polygon in "param" space; the mapping places it.
  std::function<void(const std::vector<vec3>&, vec3 normal)> emit;
};

/// The 26 faces of a chamfered box (6 faces, 12 edge bevels, 8 corner triangles), each wound
/// outward, in the box's own space.
void chamfer_box_faces(vec3 h, float b, const FlatPolygonSink& sink) {
  auto P = [&](int axis, int sx, int sy, int sz) {
    vec3 p{sx * (h.x - b), sy * (h.y - b), sz * (h.z - b)};
    if (axis == 0) p.x = sx * h.x;
    if (axis == 1) p.y = sy * h.y;
    if (axis == 2) p.z = sz * h.z;
    return p;
  };
  auto out = [&](std::vector<vec3> poly) {
    vec3 centroid{};
    for (vec3 p : poly) centroid += p;
    centroid = centroid / static_cast<float>(poly.size());
    vec3 n = face_normal(poly[0], poly[1], poly[2]);
    if (dot(n, centroid) < 0) {
      std::reverse(poly.begin(), poly.end());
      n = -n;
    }
    sink.emit(poly, n);
  };
  const int S[2] = {-1, 1};
  for (int axis = 0; axis < 3; ++axis)
    for (int s : S) {
      // The four corners of this face in a cycle over the other two axes.
      int u = (axis + 1) % 3, v = (axis + 2) % 3;
      std::vector<vec3> q;
      for (auto [su, sv] : {std::pair{-1, -1}, {1, -1}, {1, 1}, {-1, 1}}) {
        int sg[3];
        sg[axis] = s, sg[u] = su, sg[v] = sv;
        q.push_back(P(axis, sg[0], sg[1], sg[2]));
      }
      out(q);
    }
  for (int a = 0; a < 3; ++a)
    for (int c2 = a + 1; c2 < 3; ++c2) {
      int run = 3 - a - c2;  // the axis the edge runs along
      for (int sa : S)
        for (int sb : S) {
          std::vector<vec3> q;
          for (auto [axis, sr] : {std::pair{a, -1}, {a, 1}, {c2, 1}, {c2, -1}}) {
            int sg[3];
            sg[a] = sa, sg[c2] = sb, sg[run] = sr;
            q.push_back(P(axis, sg[0], sg[1], sg[2]));
          }
          if (b > 1e-6f) out(q);
        }
    }
  if (b > 1e-6f)
    for (int sx : S)
      for (int sy : S)
        for (int sz : S) out({P(0, sx, sy, sz), P(1, sx, sy, sz), P(2, sx, sy, sz)});
}

/// Emits polygons through `map` (position and normal from box space to world) with uvs from
/// `uv_of`, cutting quads that run along x into pieces no longer than `max_dx`.
void emit_mapped(Builder& out, const std::vector<vec3>& poly, vec3 n, float max_dx,
                 const std::function<void(vec3, vec3, vec3&, vec3&)>& map,
                 const std::function<vec2(vec3, vec3)>& uv_of) {
  auto put = [&](vec3 p) {
    vec3 wp, wn;
    map(p, n, wp, wn);
    return out.vertex(wp, wn, uv_of(p, n));
  };
  if (poly.size() == 3) {
    out.tri(put(poly[0]), put(poly[1]), put(poly[2]));
    return;
  }
  // Split along the edge pair that runs furthest in x: (0→1, 3→2) or (1→2, 0→3).
  float dx01 = std::fabs(poly[1].x - poly[0].x), dx12 = std::fabs(poly[2].x - poly[1].x);
  std::array<vec3, 4> q{poly[0], poly[1], poly[2], poly[3]};
  if (dx12 > dx01) q = {poly[1], poly[2], poly[3], poly[0]};
  float span = std::max(std::fabs(q[1].x - q[0].x), std::fabs(q[2].x - q[3].x));
  int pieces = max_dx > 0 ? std::max(1, static_cast<int>(std::ceil(span / max_dx - 1e-4f))) : 1;
  uint32_t prev_a = put(q[0]), prev_d = put(q[3]);
  for (int i = 1; i <= pieces; ++i) {
    float t = static_cast<float>(i) / pieces;
    uint32_t a = put(lerp(q[0], q[1], t)), d = put(lerp(q[3], q[2], t));
    out.quad(prev_a, a, d, prev_d);
    prev_a = a, prev_d = d;
  }
}

/// Pyramid studs on the +z face of a box-space block (used by the trap).
void stud_faces(vec3 base_centre, float half, float tall, float bevel, const FlatPolygonSink& sink) {
  // A squat frustum topped by a small point: four slanted sides, each a quad, then a tip.
  float top = half * 0.35f;
  vec3 c = base_centre;
  vec3 b[4] = {{c.x - half, c.y - half, c.z}, {c.x + half, c.y - half, c.z}, {c.x + half, c.y + half, c.z}, {c.x - half, c.y + half, c.z}};
  vec3 t[4] = {{c.x - top, c.y - top, c.z + tall}, {c.x + top, c.y - top, c.z + tall}, {c.x + top, c.y + top, c.z + tall}, {c.x - top, c.y + top, c.z + tall}};
  vec3 apex{c.x, c.y, c.z + tall + bevel};
  for (int i = 0; i < 4; ++i) {
    int j = (i + 1) % 4;
    std::vector<vec3> side{b[i], b[j], t[j], t[i]};
    vec3 n = face_normal(side[0], side[1], side[2]);
    vec3 mid = (b[i] + b[j] + t[i] + t[j]) / 4.0f - vec3(c.x, c.y, c.z);
    if (dot(n, mid) < 0) std::reverse(side.begin(), side.end()), n = -n;
    sink.emit(side, n);
    std::vector<vec3> cap{t[i], t[j], apex};
    vec3 cn = face_normal(cap[0], cap[1], cap[2]);
    if (cn.z < 0) std::reverse(cap.begin(), cap.end()), cn = -cn;
    sink.emit(cap, cn);
  }
}

MeshData block_mesh(const RingBlockShape& s, bool studs) {
  MeshData m;
  Builder out{m};
  const float r_in = std::max(0.01f, std::min(s.inner_radius, s.outer_radius - 0.01f));
  const float r_out = std::max(s.outer_radius, r_in + 0.01f);
  const float r_mid = 0.5f * (r_in + r_out);
  const float arc = std::max(0.1f, s.arc_degrees - s.gap_degrees) * kDeg2Rad;
  // Box space: x = arc length at the middle radius, y = height, z = radial offset from r_mid.
  const vec3 h{0.5f * arc * r_mid, 0.5f * s.height, 0.5f * (r_out - r_in)};
  const float bevel = std::clamp(s.bevel, 0.0f, 0.45f * std::min({h.x, h.y, h.z}) * 2);
  const float max_dx = 2 * h.x / std::max(1, s.arc_segments);

  auto map = [&](vec3 p, vec3 n, vec3& wp, vec3& wn) {
    float a = p.x / r_mid, r = r_mid + p.z;
    vec3 tangent{std::cos(a), 0, -std::sin(a)}, radial{std::sin(a), 0, std::cos(a)};
    wp = vec3{r * radial.x, p.y, r * radial.z};
    wn = (tangent * n.x + vec3(0, n.y, 0) + radial * n.z).normalized();
  };
  // uvs in world units scaled by the height, so patterns keep their angle on every face.
  auto uv_of = [&](vec3 p, vec3 n) {
    float k = 1.0f / s.height;
    vec3 a{std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)};
    if (a.z >= a.x && a.z >= a.y) return vec2{(p.x + h.x) * k, (p.y + h.y) * k};
    if (a.y >= a.x) return vec2{(p.x + h.x) * k, (p.z + h.z) * k};
    return vec2{(p.z + h.z) * k, (p.y + h.y) * k};
  };
  FlatPolygonSink sink{[&](const std::vector<vec3>& poly, vec3 n) { emit_mapped(out, poly, n, max_dx, map, uv_of); }};
  chamfer_box_faces(h, bevel, sink);
  if (studs) {
    // Two big studs one above the other: the outline changes, not only the colour.
    const float half = std::min(h.x * 0.58f, h.y * 0.42f);
    for (float fy : {-0.45f, 0.45f})
      stud_faces({0, fy * h.y, h.z}, half, half * 0.95f, half * 0.2f, sink);
  }
  // A soft vertical shade, darker at the foot, gives the flat faces some depth.
  for (size_t i = 0; i < m.positions.size(); ++i) {
    float k = 0.84f + 0.16f * std::clamp((m.positions[i].y + h.y) / (2 * h.y), 0.0f, 1.0f);
    m.colors[i] = {k, k, k, 1};
  }
  return m;
}

}  // namespace

// -- primitives -----------------------------------------------------------------------------------

MeshData make_bevel_box(vec3 size, float bevel) {
  MeshData m;
  Builder out{m};
  vec3 h = size * 0.5f;
  float b = std::clamp(bevel, 0.0f, 0.49f * std::min({size.x, size.y, size.z}));
  auto map = [](vec3 p, vec3 n, vec3& wp, vec3& wn) { wp = p, wn = n; };
  auto uv_of = [&](vec3 p, vec3 n) {
    vec3 a{std::fabs(n.x), std::fabs(n.y), std::fabs(n.z)};
    if (a.z >= a.x && a.z >= a.y) return vec2{p.x / size.x + 0.5f, p.y / size.y + 0.5f};
    if (a.y >= a.x) return vec2{p.x / size.x + 0.5f, p.z / size.z + 0.5f};
    return vec2{p.z / size.z + 0.5f, p.y / size.y + 0.5f};
  };
  FlatPolygonSink sink{[&](const std::vector<vec3>& poly, vec3 n) { emit_mapped(out, poly, n, 0, map, uv_of); }};
  chamfer_box_faces(h, b, sink);
  return m;
}

MeshData make_box(vec3 size) { return make_bevel_box(size, 0); }

MeshData make_lathe(std::span<const vec2> profile, int segments, float crease_degrees) {
  MeshData m;
  if (profile.size() < 2) return m;
  Builder out{m};
  segments = std::max(3, segments);
  const size_t n = profile.size();
  // Outward normal of each profile segment in the (r, y) plane.
  std::vector<vec2> seg_n(n - 1);
  std::vector<float> along(n, 0);
  for (size_t i = 0; i + 1 < n; ++i) {
    vec2 d = profile[i + 1] - profile[i];
    float l = d.length();
    seg_n[i] = l > 1e-6f ? vec2{d.y / l, -d.x / l} : vec2{0, 0};
    along[i + 1] = along[i] + l;
  }
  const float total = along.back() > 0 ? along.back() : 1;
  const float cos_crease = std::cos(crease_degrees * kDeg2Rad);
  const bool closed = n > 2 && (profile.front() - profile.back()).length() < 1e-6f;
  auto end_normal = [&](size_t seg, size_t point) {
    // Smooth with the neighbouring segment at `point` unless the turn there is sharp; a closed
    // profile (a torus) joins its last segment to its first.
    size_t other;
    if (point == seg) {
      if (seg == 0 && !closed) return seg_n[seg];
      other = seg == 0 ? n - 2 : seg - 1;
    } else {
      if (seg + 2 == n && !closed) return seg_n[seg];
      other = seg + 2 == n ? 0 : seg + 1;
    }
    vec2 a = seg_n[seg], b = seg_n[other];
    if (a.x * b.x + a.y * b.y < cos_crease) return a;
    vec2 s = a + b;
    float l = s.length();
    return l > 1e-6f ? vec2{s.x / l, s.y / l} : a;
  };
  for (size_t i = 0; i + 1 < n; ++i) {
    vec2 p0 = profile[i], p1 = profile[i + 1];
    if (p0.x <= 1e-6f && p1.x <= 1e-6f) continue;
    vec2 n0 = end_normal(i, i), n1 = end_normal(i, i + 1);
    std::vector<uint32_t> lo, hi;
    for (int j = 0; j <= segments; ++j) {
      float a = 2 * kPi * static_cast<float>(j) / segments;
      float sa = std::sin(a), ca = std::cos(a);
      float u = static_cast<float>(j) / segments;
      lo.push_back(out.vertex({p0.x * sa, p0.y, p0.x * ca}, vec3{n0.x * sa, n0.y, n0.x * ca}.normalized(), {u, along[i] / total}));
      hi.push_back(out.vertex({p1.x * sa, p1.y, p1.x * ca}, vec3{n1.x * sa, n1.y, n1.x * ca}.normalized(), {u, along[i + 1] / total}));
    }
    for (int j = 0; j < segments; ++j) {
      if (p0.x <= 1e-6f) out.tri(lo[j], hi[j + 1], hi[j]);
      else if (p1.x <= 1e-6f) out.tri(lo[j], lo[j + 1], hi[j]);
      else out.quad(lo[j], lo[j + 1], hi[j + 1], hi[j]);
    }
  }
  return m;
}

MeshData make_sphere(float radius, int segments, int rings) {
  rings = std::max(2, rings);
  std::vector<vec2> p;
  for (int i = 0; i <= rings; ++i) {
    float a = -kPi / 2 + kPi * static_cast<float>(i) / rings;
    p.push_back({radius * std::cos(a), radius * std::sin(a)});
  }
  p.front().x = p.back().x = 0;
  return make_lathe(p, segments, 60);
}

MeshData make_cylinder(float radius, float height, int segments) {
  float h = height * 0.5f;
  const vec2 p[] = {{0, -h}, {radius, -h}, {radius, h}, {0, h}};
  return make_lathe(p, segments, 35);
}

MeshData make_cone(float radius, float height, int segments) {
  float h = height * 0.5f;
  const vec2 p[] = {{0, -h}, {radius, -h}, {0, h}};
  return make_lathe(p, segments, 35);
}

MeshData make_torus(float major_radius, float minor_radius, int segments, int sides) {
  sides = std::max(3, sides);
  std::vector<vec2> p;
  for (int i = 0; i <= sides; ++i) {
    float a = -kPi / 2 + 2 * kPi * static_cast<float>(i) / sides;
    p.push_back({major_radius + minor_radius * std::cos(a), minor_radius * std::sin(a)});
  }
  return make_lathe(p, segments, 60);
}

MeshData make_capsule(float radius, float height, int segments, int rings) {
  rings = std::max(2, rings);
  float straight = std::max(0.0f, height * 0.5f - radius);
  std::vector<vec2> p;
  for (int i = 0; i <= rings; ++i) {
    float a = -kPi / 2 + kPi / 2 * static_cast<float>(i) / rings;
    p.push_back({radius * std::cos(a), -straight + radius * std::sin(a)});
  }
  for (int i = 0; i <= rings; ++i) {
    float a = kPi / 2 * static_cast<float>(i) / rings;
    p.push_back({radius * std::cos(a), straight + radius * std::sin(a)});
  }
  p.front().x = p.back().x = 0;
  return make_lathe(p, segments, 60);
}

// -- combining ------------------------------------------------------------------------------------

void append_mesh(MeshData& into, const MeshData& part, const mat4& t, color tint) {
  const uint32_t base = static_cast<uint32_t>(into.positions.size());
  // Normals go through the inverse transpose; a mirroring transform would turn the triangles
  // inside out, so their winding is reversed to keep them facing outward.
  mat4 inv = t.inverse();
  const float* a = t.m;
  float det = a[0] * (a[5] * a[10] - a[9] * a[6]) - a[4] * (a[1] * a[10] - a[9] * a[2]) + a[8] * (a[1] * a[6] - a[5] * a[2]);
  for (size_t i = 0; i < part.positions.size(); ++i) {
    into.positions.push_back(t.transform_point(part.positions[i]));
    vec3 n = part.normals.empty() ? vec3::up() : part.normals[i];
    const float* v = inv.m;  // transpose of the inverse, applied to n
    vec3 tn{v[0] * n.x + v[1] * n.y + v[2] * n.z, v[4] * n.x + v[5] * n.y + v[6] * n.z, v[8] * n.x + v[9] * n.y + v[10] * n.z};
    into.normals.push_back(tn.normalized());
    into.uvs.push_back(part.uvs.empty() ? vec2{} : part.uvs[i]);
    color c = part.colors.empty() ? color{} : part.colors[i];
    into.colors.push_back({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a});
  }
  for (size_t i = 0; i + 2 < part.indices.size(); i += 3) {
    uint32_t i0 = part.indices[i] + base, i1 = part.indices[i + 1] + base, i2 = part.indices[i + 2] + base;
    if (det < 0) std::swap(i1, i2);
    into.indices.insert(into.indices.end(), {i0, i1, i2});
  }
}

MeshData combine(std::span<const MeshPart> parts) {
  MeshData m;
  for (const MeshPart& p : parts) append_mesh(m, p.mesh, p.transform, p.tint);
  return m;
}

// -- the tower's pieces ---------------------------------------------------------------------------

MeshData make_ring_block(const RingBlockShape& shape) { return block_mesh(shape, false); }

MeshData make_trap_block(const RingBlockShape& shape) { return block_mesh(shape, true); }

MeshData make_veil(float radius, float height, int segments) {
  MeshData m;
  Builder out{m};
  segments = std::max(8, segments);
  const float h = height * 0.5f;
  // Four rings: the edges fade out, the middle band is full.
  const float ys[4] = {-h, -h * 0.7f, h * 0.7f, h};
  const float alpha[4] = {0.0f, 1.0f, 1.0f, 0.0f};
  std::vector<uint32_t> ring[4];
  for (int k = 0; k < 4; ++k)
    for (int j = 0; j <= segments; ++j) {
      float a = 2 * kPi * static_cast<float>(j) / segments;
      vec3 radial{std::sin(a), 0, std::cos(a)};
      ring[k].push_back(out.vertex(radial * radius + vec3(0, ys[k], 0), radial,
                                   {static_cast<float>(j) / segments * 12.0f, (ys[k] + h) / height}, {1, 1, 1, alpha[k]}));
    }
  for (int k = 0; k < 3; ++k)
    for (int j = 0; j < segments; ++j) out.quad(ring[k][j], ring[k][j + 1], ring[k + 1][j + 1], ring[k + 1][j]);
  return m;
}

MeshData make_row_band(float radius, float height, float edge, int segments) {
  MeshData m;
  Builder out{m};
  segments = std::max(8, segments);
  const float h = height * 0.5f, e = std::clamp(edge, 0.0f, h);
  const color dark{0.05f, 0.06f, 0.1f, 0.92f}, light{1, 1, 1, 0.5f};
  // Three strips, each with rings of its own so the colours change sharply at the edge lines.
  const float strips[3][2] = {{-h, -h + e}, {-h + e, h - e}, {h - e, h}};
  const color tint[3] = {dark, light, dark};
  for (int k = 0; k < 3; ++k) {
    std::vector<uint32_t> lo, hi;
    for (int j = 0; j <= segments; ++j) {
      float a = 2 * kPi * static_cast<float>(j) / segments;
      vec3 radial{std::sin(a), 0, std::cos(a)};
      vec2 uv{static_cast<float>(j) / segments, 0};
      lo.push_back(out.vertex(radial * radius + vec3(0, strips[k][0], 0), radial, uv, tint[k]));
      hi.push_back(out.vertex(radial * radius + vec3(0, strips[k][1], 0), radial, uv, tint[k]));
    }
    for (int j = 0; j < segments; ++j) out.quad(lo[j], lo[j + 1], hi[j + 1], hi[j]);
  }
  return m;
}

MeshData make_soft_disc(int segments) {
  MeshData m;
  Builder out{m};
  segments = std::max(8, segments);
  const uint32_t centre = out.vertex({0, 0, 0}, vec3::up(), {0.5f, 0.5f}, {1, 1, 1, 1});
  std::vector<uint32_t> mid, rim;
  for (int j = 0; j <= segments; ++j) {
    float a = 2 * kPi * static_cast<float>(j) / segments;
    vec3 d{std::sin(a), 0, std::cos(a)};
    mid.push_back(out.vertex(d * 0.6f, vec3::up(), {0.5f, 0.5f}, {1, 1, 1, 1}));
    rim.push_back(out.vertex(d, vec3::up(), {0.5f, 0.5f}, {1, 1, 1, 0}));
  }
  for (int j = 0; j < segments; ++j) {
    out.tri(centre, mid[j + 1], mid[j]);
    out.quad(mid[j], mid[j + 1], rim[j + 1], rim[j]);
  }
  return m;
}

MeshData make_veil_sleeve(float radius, float depth, float height, int folds, float fold_depth, int segments) {
  MeshData m;
  Builder out{m};
  segments = std::max(8, segments);
  const float h = height * 0.5f;
  const float ro = radius, ri = std::max(0.01f, radius - std::max(depth, 0.02f));
  const float b = std::min({0.18f * height, 0.2f * (ro - ri), 0.05f});
  // The section, counter-clockwise in (radius, y): every segment is its own strip, so the edges
  // between walls, bevels and caps stay sharp while the pleats shade smoothly along the ring.
  const vec2 section[] = {{ri + b, -h}, {ro - b, -h}, {ro, -h + b}, {ro, h - b}, {ro - b, h},
                          {ri + b, h},  {ri, h - b},  {ri, -h + b}, {ri + b, -h}};
  auto pleat = [&](float a) { return 0.5f + 0.5f * std::cos(static_cast<float>(folds) * a); };
  auto point = [&](vec2 p, float a) {
    // Only what lies on the outer wall is gathered; the bevel corners follow half way.
    float k = p.x >= ro - 1e-6f ? 1.0f : p.x >= ro - b - 1e-6f ? 0.5f : 0.0f;
    float r = p.x + k * fold_depth * pleat(a);
    return vec3{r * std::sin(a), p.y, r * std::cos(a)};
  };
  for (size_t s = 0; s + 1 < std::size(section); ++s) {
    vec2 p0 = section[s], p1 = section[s + 1];
    const uint32_t first = static_cast<uint32_t>(m.positions.size());
    for (int j = 0; j <= segments; ++j) {
      float a = 2 * kPi * static_cast<float>(j) / segments;
      float u = static_cast<float>(j) / segments * static_cast<float>(folds);
      bool outer = p0.x >= ro - 1e-6f && p1.x >= ro - 1e-6f;
      bool cap = std::fabs(p0.y - p1.y) < 1e-6f;
      // The folds' hollows darken; the caps, square to the sun, are toned down to the walls.
      float shade = outer ? 0.82f + 0.18f * pleat(a) : cap ? 0.8f : 0.92f;
      for (vec2 p : {p0, p1})
        out.vertex(point(p, a), {}, {u, (p.y + h) / height}, {shade, shade, shade, 1});
    }
    for (int j = 0; j < segments; ++j) {
      uint32_t a0 = first + 2 * j, a1 = a0 + 1, b0 = a0 + 2, b1 = a0 + 3;
      out.quad(a0, b0, b1, a1);
    }
    // Smooth normals along the strip from its faces, pointing away from the section's inside.
    for (uint32_t i = first; i < m.positions.size(); ++i) m.normals[i] = {};
    for (size_t t = 0; t < m.indices.size(); t += 3) {
      uint32_t i0 = m.indices[t], i1 = m.indices[t + 1], i2 = m.indices[t + 2];
      if (i0 < first) continue;
      vec3 n = cross(m.positions[i1] - m.positions[i0], m.positions[i2] - m.positions[i0]);
      for (uint32_t i : {i0, i1, i2}) m.normals[i] += n;
    }
    for (uint32_t i = first; i < m.positions.size(); ++i) m.normals[i] = m.normals[i].normalized();
  }
  return m;
}

MeshData make_blade(float length, float width) {
  MeshData m;
  Builder out{m};
  // The blade body: a rhombus section (edges at ±y, spine faces at ±z) that narrows to the tip.
  const int stations = 8;
  const float thick = width * 0.16f;
  auto section = [&](int i, int corner) {
    float t = static_cast<float>(i) / stations;
    float x = t * length;
    float w = 0.5f * width * (t < 0.6f ? 1.0f - 0.15f * t : (1.0f - t) / 0.4f * 0.91f);
    float d = thick * (1.0f - 0.7f * t);
    if (i == stations) w = d = 0;
    const vec3 c[4] = {{x, w, 0}, {x, 0, d}, {x, -w, 0}, {x, 0, -d}};
    return c[corner];
  };
  for (int i = 0; i < stations; ++i)
    for (int k = 0; k < 4; ++k) {
      int k2 = (k + 1) % 4;
      vec3 a = section(i, k), b = section(i + 1, k), c = section(i + 1, k2), d = section(i, k2);
      vec3 n = cross(b - a, d - a).normalized();  // c meets b at the tip
      vec3 mid = (a + b + c + d) / 4.0f;
      if (dot(n, vec3(0, mid.y, mid.z)) < 0) std::swap(b, d), n = -n;
      float v0 = static_cast<float>(i) / stations, v1 = static_cast<float>(i + 1) / stations;
      out.quad(out.vertex(a, n, {0, v0}), out.vertex(b, n, {0, v1}), out.vertex(c, n, {1, v1}), out.vertex(d, n, {1, v0}));
    }
  // Guard, grip and pommel.
  const float gw = width * 2.2f;
  append_mesh(m, make_bevel_box({width * 0.35f, gw, thick * 3.5f}, thick * 0.8f), mat4::trs({-width * 0.17f, 0, 0}, {}, vec3::one()),
              {0.85f, 0.75f, 0.45f, 1});
  const float grip = length * 0.32f;
  append_mesh(m, make_cylinder(thick * 1.4f, grip, 10), mat4::trs({-width * 0.35f - grip * 0.5f, 0, 0}, quat::euler({0, 0, 90}), vec3::one()),
              {0.35f, 0.22f, 0.18f, 1});
  append_mesh(m, make_sphere(thick * 2.2f, 10, 6), mat4::trs({-width * 0.35f - grip, 0, 0}, {}, vec3::one()), {0.85f, 0.75f, 0.45f, 1});
  return m;
}

MeshData make_aim_ring(float radius, float width, int segments) {
  const float r0 = std::max(0.0f, radius - width * 0.5f), r1 = radius + width * 0.5f, t = 0.05f;
  const vec2 p[] = {{r0, -t}, {r1, -t}, {r1, t}, {r0, t}, {r0, -t}};
  return make_lathe(p, segments, 35);
}

MeshData make_pedestal(float radius, float height) {
  const float r = radius, h = height;
  const vec2 p[] = {{0, 0},           {r, 0},           {r, h * 0.22f},    {r * 0.88f, h * 0.3f},
                    {r * 0.78f, h * 0.32f}, {r * 0.78f, h * 0.78f}, {r * 0.9f, h * 0.84f}, {r * 0.9f, h},
                    {0, h}};
  return make_lathe(p, 40, 30);
}

}  // namespace unveil
