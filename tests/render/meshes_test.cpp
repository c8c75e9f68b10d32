// The procedural meshes: valid data, triangles that face the way their normals say, the ring
// that 36 blocks close, and statues that fit inside it.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>

#include "content/meshes.h"

namespace unveil {
namespace {

/// Share of non-degenerate triangles whose winding disagrees with their vertex normals.
float misfacing_share(const MeshData& m) {
  int bad = 0, total = 0;
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
    vec3 n = cross(b - a, c - a);
    if (n.length() < 1e-7f) continue;
    vec3 vn = m.normals[m.indices[i]] + m.normals[m.indices[i + 1]] + m.normals[m.indices[i + 2]];
    ++total;
    if (dot(n, vn) <= 0) ++bad;
  }
  return total ? static_cast<float>(bad) / total : 1.0f;
}

TEST(Meshes, PrimitivesAreValidAndFaceOutward) {
  struct Case {
    const char* name;
    MeshData mesh;
  };
  const Case cases[] = {
      {"box", make_box({1, 2, 3})},
      {"bevel box", make_bevel_box({1, 0.5f, 0.8f}, 0.1f)},
      {"sphere", make_sphere(0.7f)},
      {"cylinder", make_cylinder(0.5f, 2)},
      {"cone", make_cone(0.5f, 1)},
      {"torus", make_torus(1, 0.25f)},
      {"capsule", make_capsule(0.3f, 1.5f)},
      {"ring block", make_ring_block()},
      {"trap block", make_trap_block()},
      {"veil", make_veil()},
      {"blade", make_blade()},
      {"aim ring", make_aim_ring()},
      {"pedestal", make_pedestal()},
  };
  for (const Case& c : cases) {
    std::string why;
    EXPECT_TRUE(c.mesh.valid(&why)) << c.name << ": " << why;
    EXPECT_EQ(misfacing_share(c.mesh), 0.0f) << c.name;
  }
  // Convex primitives centred on the origin: every triangle faces away from the centre.
  for (const MeshData& m : {make_box({1, 2, 3}), make_bevel_box({1, 1, 1}, 0.2f), make_sphere(1), make_cylinder(1, 1), make_capsule(0.5f, 2)}) {
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
      vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
      vec3 n = cross(b - a, c - a);
      if (n.length() < 1e-7f) continue;
      ASSERT_GT(dot(n, (a + b + c) / 3.0f), 0) << "triangle " << i / 3;
    }
  }
}

TEST(Meshes, PrimitiveSizes) {
  struct Case {
    const char* name;
    MeshData mesh;
    vec3 lo, hi;
  };
  const Case cases[] = {
      {"box", make_box({1, 2, 3}), {-0.5f, -1, -1.5f}, {0.5f, 1, 1.5f}},
      {"sphere", make_sphere(0.5f, 32, 16), {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
      {"cylinder", make_cylinder(0.5f, 2, 32), {-0.5f, -1, -0.5f}, {0.5f, 1, 0.5f}},
      {"capsule", make_capsule(0.25f, 2, 32, 8), {-0.25f, -1, -0.25f}, {0.25f, 1, 0.25f}},
      {"torus", make_torus(1, 0.2f, 32, 12), {-1.2f, -0.2f, -1.2f}, {1.2f, 0.2f, 1.2f}},
      {"pedestal", make_pedestal(0.8f, 0.4f), {-0.8f, 0, -0.8f}, {0.8f, 0.4f, 0.8f}},
  };
  for (const Case& c : cases) {
    vec3 lo, hi;
    c.mesh.bounds(lo, hi);
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(lo[k], c.lo[k], 0.02f) << c.name << " axis " << k;
      EXPECT_NEAR(hi[k], c.hi[k], 0.02f) << c.name << " axis " << k;
    }
  }
}

// Column c is turned by 10 c degrees: the block must sit within its own 10 degrees around +z,
// between the inner and outer radius, so 36 of them close the ring with only the seams open.
TEST(Meshes, ThirtySixBlocksCloseTheRing) {
  RingBlockShape shape;
  MeshData block = make_ring_block(shape);
  float min_a = 1e9f, max_a = -1e9f, min_r = 1e9f, max_r = 0;
  for (vec3 p : block.positions) {
    float a = std::atan2(p.x, p.z) * kRad2Deg, r = std::sqrt(p.x * p.x + p.z * p.z);
    min_a = std::min(min_a, a), max_a = std::max(max_a, a);
    min_r = std::min(min_r, r), max_r = std::max(max_r, r);
  }
  EXPECT_NEAR(max_a - min_a, shape.arc_degrees - shape.gap_degrees, 0.05f);
  EXPECT_NEAR(min_a + max_a, 0.0f, 0.01f);  // centred on +z
  EXPECT_NEAR(min_r, shape.inner_radius, 0.01f);
  EXPECT_GE(max_r, shape.outer_radius - 0.001f);
  EXPECT_LE(max_r, shape.outer_radius * 1.002f);  // the curve's chords stay at the radius

  vec3 lo, hi;
  block.bounds(lo, hi);
  EXPECT_NEAR(lo.y, -0.5f * shape.height, 1e-4f);
  EXPECT_NEAR(hi.y, 0.5f * shape.height, 1e-4f);

  // The trap is the same block with studs out of its outer face.
  MeshData trap = make_trap_block(shape);
  float trap_r = 0;
  for (vec3 p : trap.positions) trap_r = std::max(trap_r, std::sqrt(p.x * p.x + p.z * p.z));
  EXPECT_GT(trap_r, shape.outer_radius + 0.03f);
  EXPECT_GT(trap.triangle_count(), block.triangle_count());
}

TEST(Meshes, CombineTransformsTintsAndKeepsMirroredPartsOutward) {
  MeshPart parts[] = {{make_box({1, 1, 1}), mat4::trs({2, 0, 0}, {}, {1, 1, 1}), {1, 0, 0, 1}},
                      {make_box({1, 1, 1}), mat4::trs({-2, 0, 0}, {}, {-1, 2, 1}), {0, 0, 1, 1}}};
  MeshData m = combine(parts);
  EXPECT_EQ(m.vertex_count(), parts[0].mesh.vertex_count() * 2);
  EXPECT_EQ(misfacing_share(m), 0.0f);
  vec3 lo, hi;
  m.bounds(lo, hi);
  EXPECT_NEAR(lo.x, -2.5f, 1e-5f);
  EXPECT_NEAR(hi.x, 2.5f, 1e-5f);
  EXPECT_NEAR(hi.y, 1.0f, 1e-5f);  // the second box is twice as tall
  EXPECT_EQ(m.colors.front(), (color{1, 0, 0, 1}));
  EXPECT_EQ(m.colors.back(), (color{0, 0, 1, 1}));
}

TEST(Meshes, TwelveDistinctStatuesStandInsideTheRing) {
  std::set<size_t> sizes;
  std::set<std::string> names;
  for (int n = 1; n <= kStatueCount; ++n) {
    MeshData m = build_statue_mesh(n);
    std::string why;
    ASSERT_TRUE(m.valid(&why)) << statue_name(n) << ": " << why;
    vec3 lo, hi;
    m.bounds(lo, hi);
    EXPECT_NEAR(lo.y, 0.0f, 0.02f) << statue_name(n);
    EXPECT_GE(hi.y, 1.5f) << statue_name(n);
    EXPECT_LE(hi.y, 4.0f) << statue_name(n);
    float r = 0;
    for (vec3 p : m.positions) r = std::max(r, std::sqrt(p.x * p.x + p.z * p.z));
    EXPECT_LE(r, 0.75f) << statue_name(n);
    EXPECT_LT(misfacing_share(m), 0.01f) << statue_name(n);
    sizes.insert(m.vertex_count());
    names.insert(statue_name(n));
  }
  EXPECT_EQ(sizes.size(), static_cast<size_t>(kStatueCount));
  EXPECT_EQ(names.size(), static_cast<size_t>(kStatueCount));
}

}  // namespace
}  // namespace unveil
