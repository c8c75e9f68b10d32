// The CPU side of rendering: handles, batching, layers and statistics, through the headless
// renderer (the GPU renderer shares the same plan).
#include <gtest/gtest.h>

#include "engine/render/frame_plan.h"
#include "platform/render.h"

namespace unveil {
namespace {

// Checks the list, plan and statistics side of drawing with counts small enough to work out by
// hand. The tests that count draws upload this one-triangle mesh, fill a list with cameras,
// materials and items, call begin_frame and submit, and then read stats(). The others look at the
// list, the plan or the camera matrices directly. Each test makes its own renderer where it needs
// one, so its mesh ids and counters start afresh.
MeshData triangle() {
  MeshData m;
  m.positions = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  m.indices = {0, 1, 2};
  return m;
}

TEST(RenderList, StaleMeshHandleDrawsNothing) {
  auto r = make_headless_renderer();
  MeshId a = r->create_mesh(triangle());
  ASSERT_TRUE(a);
  r->destroy_mesh(a);
  MeshId b = r->create_mesh(triangle());  // may reuse a's slot
  // This has to hold whether or not the slot was reused: if both ids compared equal, the old
  // handle would quietly draw the new mesh.
  EXPECT_FALSE(r->mesh_alive(a));
  EXPECT_TRUE(r->mesh_alive(b));
  EXPECT_FALSE(a == b);

  RenderList list;
  list.cameras.push_back({});
  uint32_t mat = list.material({});
  list.add(a, mat, mat4::identity());
  list.add(b, mat, mat4::identity());
  r->begin_frame(64, 64);
  r->submit(list);
  r->end_frame();
  // Both items name a mesh, but only b is alive, so one is counted as skipped and one as drawn.
  EXPECT_EQ(r->stats().skipped, 1);
  EXPECT_EQ(r->stats().instances, 1);
}

TEST(RenderList, InvalidMeshDataIsRefused) {
  auto r = make_headless_renderer();
  struct Case {
    const char* what;
    MeshData data;
  };
  MeshData bad_index = triangle();
  // Three positions allow indices 0 to 2, so 3 is the first one out of range.
  bad_index.indices = {0, 1, 3};
  MeshData bad_normals = triangle();
  // One normal for three positions. Having none at all is fine, as triangle() shows in the other
  // tests.
  bad_normals.normals = {{0, 0, 1}};
  MeshData not_triangles = triangle();
  not_triangles.indices = {0, 1};
  for (const Case& c : {Case{"index out of range", bad_index}, Case{"normals short", bad_normals},
                        Case{"two indices", not_triangles}, Case{"empty", MeshData{}}}) {
    // A refused mesh comes back as an id that tests false.
    EXPECT_FALSE(r->create_mesh(c.data)) << c.what;
  }
}

TEST(RenderList, EqualMaterialsShareOneEntry) {
  RenderList list;
  Material a;
  a.base_color = color::hex(0xff8040);
  Material b = a;
  Material c = a;
  c.pattern.kind = PatternKind::stripes;
  EXPECT_EQ(list.material(a), list.material(b));
  EXPECT_NE(list.material(a), list.material(c));
  // Four calls to material() leave two entries, because an equal material gets the index of the
  // one already stored.
  EXPECT_EQ(list.materials.size(), 2u);
}

// 108 blocks of two kinds cost one instanced call per kind per pass, whatever their order.
TEST(RenderList, SharedMeshAndMaterialDrawAsOneInstancedCall) {
  auto r = make_headless_renderer();
  MeshId block = r->create_mesh(triangle()), trap = r->create_mesh(triangle());
  RenderList list;
  list.cameras.push_back({});
  list.cameras[0].clear = CameraClear::depth;  // no background call
  list.light.shadows = false;
  Material plain_m, trap_m;
  trap_m.base_color = color::hex(0x303040);
  uint32_t plain = list.material(plain_m), trapped = list.material(trap_m);
  for (int i = 0; i < 108; ++i) {
    // Every ninth item is a trap: 12 traps (0, 9, ... 99) scattered among 96 blocks. Batching only
    // neighbouring items would give far more than two calls.
    bool t = i % 9 == 0;
    list.add(t ? trap : block, t ? trapped : plain, mat4::trs({}, quat::euler({0, 10.0f * i, 0}), vec3::one()));
  }
  r->begin_frame(100, 100);
  r->submit(list);
  EXPECT_EQ(r->stats().draw_calls, 2);
  EXPECT_EQ(r->stats().instances, 108);

  list.light.shadows = true;  // the shadow pass groups by mesh only
  r->begin_frame(100, 100);
  r->submit(list);
  // Two calls in the camera pass and two in the shadow pass. The counts cover this frame alone;
  // added to the previous frame's they would be 6.
  EXPECT_EQ(r->stats().draw_calls, 4);
  // Each instance is one triangle, drawn once per pass.
  EXPECT_EQ(r->stats().triangles, 2 * 108);
}

TEST(RenderList, MirroredInstancesAreBatchedApart) {
  auto r = make_headless_renderer();
  MeshId m = r->create_mesh(triangle());
  RenderList list;
  list.cameras.push_back({});
  list.cameras[0].clear = CameraClear::nothing;
  list.light.shadows = false;
  uint32_t mat = list.material({});
  list.add(m, mat, mat4::trs({}, {}, {1, 1, 1}));
  list.add(m, mat, mat4::trs({}, {}, {-1, 1, 1}));  // the blade left of centre
  list.add(m, mat, mat4::trs({1, 0, 0}, {}, {1, 1, 1}));
  r->begin_frame(10, 10);
  r->submit(list);
  // The first and third items share a call although the mirrored one stands between them. A
  // negative scale on one axis reverses the winding of the triangles, so that item cannot share a
  // front-face setting with the others.
  EXPECT_EQ(r->stats().draw_calls, 2);
  // The scale's determinant is -1 here. Below it is 2 * 1 * 2 = 4, and a rotation leaves the sign
  // alone.
  EXPECT_TRUE(render_detail::flips_handedness(mat4::trs({}, {}, {-1, 1, 1})));
  EXPECT_FALSE(render_detail::flips_handedness(mat4::trs({}, quat::euler({0, 123, 0}), {2, 1, 2})));
}

TEST(RenderList, CameraMaskAndEnabledSelectWhatIsDrawn) {
  auto r = make_headless_renderer();
  MeshId m = r->create_mesh(triangle());
  const int ui = render_layers::index("ui");
  const int fx = render_layers::index("test-effects");
  ASSERT_GE(fx, 0);
  EXPECT_EQ(render_layers::index("default"), 0);
  // Asking again for the same name must give the same index, or masks built earlier would select
  // other layers.
  EXPECT_EQ(render_layers::index("test-effects"), fx);
  EXPECT_EQ(render_layers::name(fx), "test-effects");
  EXPECT_EQ(render_layers::mask({"default", "ui"}), 1u | (1u << ui));

  RenderList list;
  list.light.shadows = false;
  Camera world_cam;
  world_cam.clear = CameraClear::nothing;
  world_cam.culling_mask = render_layers::bit(0);
  Camera fx_cam = world_cam;
  fx_cam.culling_mask = render_layers::bit(fx);
  list.cameras = {world_cam, fx_cam};
  uint32_t mat = list.material({});
  list.add(m, mat, mat4::identity(), 0);
  list.add(m, mat, mat4::identity(), fx);
  list.add(m, mat, mat4::identity(), fx);

  struct Case {
    bool world_on, fx_on;
    int instances, cameras;
  };
  // Layer 0 holds one item and fx holds two, so both cameras draw 1 + 2 = 3 instances and either
  // alone draws just its own. A disabled camera is left out of the camera count too.
  for (Case c : {Case{true, true, 3, 2}, Case{true, false, 1, 1}, Case{false, true, 2, 1}, Case{false, false, 0, 0}}) {
    list.cameras[0].enabled = c.world_on;
    list.cameras[1].enabled = c.fx_on;
    r->begin_frame(10, 10);
    r->submit(list);
    EXPECT_EQ(r->stats().instances, c.instances) << c.world_on << c.fx_on;
    EXPECT_EQ(r->stats().cameras, c.cameras) << c.world_on << c.fx_on;
  }
}

TEST(RenderList, TransparentItemsAreOrderedFarToNear) {
  // No renderer created this id. build_plan learns about meshes through the callback below, which
  // answers 1 for any id.
  MeshId mesh{1, 1};
  RenderList list;
  Camera cam;  // at the origin looking along +z
  list.cameras.push_back(cam);
  Material veil;
  veil.blend = BlendMode::alpha;
  uint32_t mat = list.material(veil);
  // The depths are added out of order, as 3, 9, 5, so the sorted result cannot come from insertion
  // order. The differing last argument must not split the batch.
  for (float z : {3.0f, 9.0f, 5.0f}) list.add(mesh, mat, mat4::trs({0, 0, z}, {}, vec3::one()), 0, {z / 10, 0, 0, 1});
  render_detail::Plan plan;
  render_detail::build_plan(list, 100, 100, [](MeshId) { return 1; }, plan);
  ASSERT_EQ(plan.cameras.size(), 1u);
  ASSERT_EQ(plan.cameras[0].transparent.size(), 1u);  // one batch, instances in depth order
  const auto& b = plan.cameras[0].transparent[0];
  ASSERT_EQ(b.count, 3u);
  // Element 14 of the column-major matrix is the z translation, which here equals the distance
  // from the camera.
  EXPECT_FLOAT_EQ(plan.instances[b.first + 0].model[14], 9.0f);
  EXPECT_FLOAT_EQ(plan.instances[b.first + 1].model[14], 5.0f);
  EXPECT_FLOAT_EQ(plan.instances[b.first + 2].model[14], 3.0f);
}

TEST(RenderList, CameraLooksAlongItsForwardWithXToTheRight) {
  Camera cam;
  cam.position = {0, 0, -5};
  mat4 vp = cam.projection_matrix(1.0f) * cam.view_matrix();
  // Returns the clip-space w in z instead of a depth: it is positive in front of the camera and
  // negative behind. The lambda captures vp by reference, so calls after vp is reassigned use the
  // turned camera.
  auto ndc = [&](vec3 p) {
    const float* m = vp.m;
    float x = m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12];
    float y = m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13];
    float w = m[3] * p.x + m[7] * p.y + m[11] * p.z + m[15];
    return vec3{x / w, y / w, w};
  };
  EXPECT_GT(ndc({0, 0, 0}).z, 0);       // in front
  EXPECT_GT(ndc({1, 0, 0}).x, 0.05f);   // +x on the right
  EXPECT_GT(ndc({0, 1, 0}).y, 0.05f);   // +y up
  cam.rotation = quat::euler({0, 90, 0});  // now looking along +x
  vp = cam.projection_matrix(1.0f) * cam.view_matrix();
  // Seen from (0, 0, -5) along +x, this point is 3 units ahead and the next one 3 units behind.
  EXPECT_GT(ndc({3, 0, -5}).z, 0);
  EXPECT_LT(ndc({-3, 0, -5}).z, 0);
}

}  // namespace
}  // namespace unveil
