/*
 * Turns a render list into batches per camera over one shared instance array, and counts what
 * drawing them costs. build_plan marks the drawable items and orders the cameras; for each camera
 * it then fills sort keys, sorts them and lets emit append instances and merge equal neighbours.
 * plan_stats reads the finished plan together with the same list. The plan points into the list's
 * cameras and particle batches, so the list must stay in place while the plan is used.
 */
#include "engine/render/frame_plan.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace unveil::render_detail {

// The sign of the determinant decides: a scale of (-1, 1, 1) gives -1 and flips, while two
// negative axes cancel out. A zero determinant counts as not flipped.
bool flips_handedness(const mat4& m) {
  const float* a = m.m;
  float det = a[0] * (a[5] * a[10] - a[9] * a[6]) - a[4] * (a[1] * a[10] - a[9] * a[2]) +
              a[8] * (a[1] * a[6] - a[5] * a[2]);
  return det < 0;
}

PixelRect pixel_rect(const ViewRect& v, int w, int h) {
  float x0 = std::clamp(v.x, 0.0f, 1.0f), y0 = std::clamp(v.y, 0.0f, 1.0f);
  float x1 = std::clamp(v.x + v.w, 0.0f, 1.0f), y1 = std::clamp(v.y + v.h, 0.0f, 1.0f);
  PixelRect r;
  r.x = static_cast<int>(std::lround(x0 * w));
  r.y = static_cast<int>(std::lround(y0 * h));
  // Rounds the edges and subtracts, so viewports that share an edge leave no gap or overlap. With
  // w = 101, the halves 0 to 0.5 and 0.5 to 1 meet at pixel 51 and are 51 and 50 wide.
  r.w = static_cast<int>(std::lround(x1 * w)) - r.x;
  r.h = static_cast<int>(std::lround(y1 * h)) - r.y;
  return r;
}

namespace {

void push_instance(Plan& out, const DrawItem& it) {
  Instance inst;
  std::memcpy(inst.model, it.world.m, sizeof inst.model);
  inst.tint[0] = it.tint.r;
  inst.tint[1] = it.tint.g;
  inst.tint[2] = it.tint.b;
  inst.tint[3] = it.tint.a;
  out.instances.push_back(inst);
}

bool same_batch(const Plan::Key& a, const Plan::Key& b, bool by_material) {
  return a.mesh == b.mesh && a.generation == b.generation && a.mirrored == b.mirrored &&
         (!by_material || a.material == b.material);
}

/// Appends the keys [begin, end) as instances and batches, merging runs of equal keys.
void emit(Plan& out, size_t begin, size_t end, const RenderList& list, bool by_material,
          std::vector<Batch>& batches) {
  for (size_t i = begin; i < end; ++i) {
    const Plan::Key& k = out.keys[i];
    // Only neighbours merge, so the keys must arrive sorted. The i == begin test also keeps the
    // first transparent key from being compared with the last opaque one.
    if (i == begin || !same_batch(out.keys[i - 1], k, by_material)) {
      Batch b;
      b.mesh = {k.mesh, k.generation};
      b.material = k.material;
      b.mirrored = k.mirrored;
      // An index into the shared array, not relative to the camera, so batches can later be
      // reordered or copied without touching the instances.
      b.first = static_cast<uint32_t>(out.instances.size());
      b.nearest = k.depth;
      batches.push_back(b);
    }
    push_instance(out, list.items[k.item]);
    Batch& b = batches.back();
    ++b.count;
    b.nearest = std::min(b.nearest, k.depth);
  }
}

// The fields same_batch compares come before the item index, so keys that can share a batch end up
// adjacent. The item index breaks ties and makes the result of std::sort repeatable.
bool key_less(const Plan::Key& a, const Plan::Key& b) {
  if (a.mesh != b.mesh) return a.mesh < b.mesh;
  if (a.generation != b.generation) return a.generation < b.generation;
  if (a.material != b.material) return a.material < b.material;
  if (a.mirrored != b.mirrored) return a.mirrored < b.mirrored;
  return a.item < b.item;
}

}  // namespace

void build_plan(const RenderList& list, int width, int height, const MeshTriangles& triangles, Plan& out) {
  out.instances.clear();
  for (auto& c : out.cameras) {
    c.opaque.clear();
    c.transparent.clear();
    c.particles.clear();
    c.shadow.clear();
    c.reuses_shadow = false;
  }
  size_t camera_count = 0;
  out.skipped = 0;

  // Which items can be drawn at all: a live mesh and a material of the list.
  out.item_ok.assign(list.items.size(), 0);
  for (size_t i = 0; i < list.items.size(); ++i) {
    const DrawItem& it = list.items[i];
    // The passes below index the materials without a check of their own and rely on this flag.
    bool ok = it.material < list.materials.size() && triangles(it.mesh) >= 0;
    out.item_ok[i] = ok ? 1 : 0;
    // Counted once per item, however many cameras would have shown it.
    if (!ok) ++out.skipped;
  }

  // Cameras in order; a stable sort keeps list order among equal orders.
  std::vector<const Camera*>& order = out.order;
  order.clear();
  for (const Camera& c : list.cameras)
    if (c.enabled) order.push_back(&c);
  // Drawing order: the cameras under the UI, then (after the screen quads) those over it.
  std::stable_sort(order.begin(), order.end(), [](const Camera* a, const Camera* b) {
    if (a->over_ui != b->over_ui) return !a->over_ui;
    if (a->over_ui && a->ui_order != b->ui_order) return a->ui_order < b->ui_order;
    return a->order < b->order;
  });

  for (const Camera* cam : order) {
    // Growing may move the whole array, so it happens before cp and prev are taken; both then stay
    // valid for this iteration.
    if (camera_count == out.cameras.size()) out.cameras.emplace_back();
    CameraPlan& cp = out.cameras[camera_count++];
    cp.camera = cam;
    cp.rect = pixel_rect(cam->viewport, width, height);
    cp.view = cam->view_matrix();
    cp.projection = cam->projection_matrix(cp.rect.h > 0 ? float(cp.rect.w) / float(cp.rect.h) : 1.0f);
    cp.view_projection = cp.projection * cp.view;
    cp.eye = cp.view.inverse().transform_point({});
    cp.view_mirrored = flips_handedness(cp.view);
    // A camera without pixels keeps its entry but gets no batches, and plan_stats still sees its
    // place among the over-UI cameras.
    if (cp.rect.w <= 0 || cp.rect.h <= 0) continue;

    // Shadow casters: only what this camera shows casts, so cameras that look at different
    // layers (a gallery of statues at one spot) do not shade each other's objects.
    if (list.light.shadows && cam->shadows) {
      const CameraPlan* prev = nullptr;
      // camera_count already includes this camera: at 3, this one is index 2 and the search starts
      // at k = 1. Cameras without pixels are passed over because they have no casters to share.
      for (size_t k = camera_count - 1; k-- > 0;)
        if (out.cameras[k].rect.w > 0 && out.cameras[k].rect.h > 0) {
          prev = &out.cameras[k];
          break;
        }
      // An empty list may only mean that the previous camera has shadows off, so it is no proof
      // that there are no casters and this camera gathers its own.
      if (prev && prev->camera->culling_mask == cam->culling_mask && !prev->shadow.empty()) {
        cp.reuses_shadow = true;
        cp.shadow = prev->shadow;
      } else {
        out.keys.clear();
        for (size_t i = 0; i < list.items.size(); ++i) {
          const DrawItem& it = list.items[i];
          if (!out.item_ok[i] || !(cam->culling_mask & render_layers::bit(it.layer))) continue;
          const Material& m = list.materials[it.material];
          if (m.blend != BlendMode::opaque || !m.cast_shadow) continue;
          // Material, mirroring and depth are left neutral so that casters group by mesh alone;
          // those fields of a shadow batch therefore say nothing about its items.
          out.keys.push_back({it.mesh.index, it.mesh.generation, 0, false, 0, static_cast<uint32_t>(i)});
        }
        std::sort(out.keys.begin(), out.keys.end(), key_less);
        emit(out, 0, out.keys.size(), list, false, cp.shadow);
      }
    }

    out.keys.clear();
    size_t opaque_end = 0;
    // Opaque items go in first and are sorted before the transparent ones are appended, which
    // splits the keys into two ranges at opaque_end.
    for (int pass = 0; pass < 2; ++pass) {
      for (size_t i = 0; i < list.items.size(); ++i) {
        const DrawItem& it = list.items[i];
        if (!out.item_ok[i] || !(cam->culling_mask & render_layers::bit(it.layer))) continue;
        const Material& m = list.materials[it.material];
        if ((m.blend == BlendMode::opaque) != (pass == 0)) continue;
        // Distance is measured to the item's origin, the translation column, not to its nearest
        // surface. The squared length sorts the same way without a root.
        vec3 p{it.world.m[12], it.world.m[13], it.world.m[14]};
        out.keys.push_back({it.mesh.index, it.mesh.generation, it.material, flips_handedness(it.world),
                            (p - cp.eye).sqr_length(), static_cast<uint32_t>(i)});
      }
      if (pass == 0) {
        std::sort(out.keys.begin(), out.keys.end(), key_less);
        opaque_end = out.keys.size();
      }
    }
    // Depth order comes before batching here: meshes A, B, A from far to near stay three batches,
    // since merging both A's would draw one of them out of order.
    std::stable_sort(out.keys.begin() + static_cast<std::ptrdiff_t>(opaque_end), out.keys.end(),
                     [](const Plan::Key& a, const Plan::Key& b) { return a.depth > b.depth; });
    emit(out, 0, opaque_end, list, true, cp.opaque);
    std::stable_sort(cp.opaque.begin(), cp.opaque.end(), [](const Batch& a, const Batch& b) { return a.nearest < b.nearest; });
    emit(out, opaque_end, out.keys.size(), list, true, cp.transparent);

    for (const ParticleBatch& pb : list.particles)
      if (!pb.sprites.empty() && (cam->culling_mask & render_layers::bit(pb.layer))) cp.particles.push_back(&pb);
  }
  // Drops entries left from an earlier call that had more cameras.
  out.cameras.resize(camera_count);
}

// The lookup must still know every mesh it knew in build_plan, or its -1 would lower the triangle
// count.
RenderStats plan_stats(const RenderList& list, const Plan& plan, const MeshTriangles& triangles) {
  RenderStats s;
  s.skipped = plan.skipped;
  for (const CameraPlan& cp : plan.cameras) {
    if (cp.rect.w <= 0 || cp.rect.h <= 0) continue;
    ++s.cameras;
    // Shadow draws add calls and triangles but not instances; a reused shadow map adds nothing.
    if (!cp.reuses_shadow)
      for (const Batch& b : cp.shadow) {
        ++s.draw_calls;
        s.triangles += static_cast<int>(b.count) * triangles(b.mesh);
      }
    if (cp.camera->clear == CameraClear::background) {
      ++s.draw_calls;
      ++s.triangles;
    }
    for (const Batch& b : cp.opaque) {
      ++s.draw_calls;
      s.instances += static_cast<int>(b.count);
      s.triangles += static_cast<int>(b.count) * triangles(b.mesh);
    }
    for (const Batch& b : cp.transparent) {
      // A double-sided batch is drawn twice but its instances count once: 3 instances of a
      // 12-triangle mesh give 2 calls, 72 triangles and 3 instances.
      int passes = list.materials[b.material].double_sided ? 2 : 1;
      s.draw_calls += passes;
      s.instances += static_cast<int>(b.count);
      s.triangles += passes * static_cast<int>(b.count) * triangles(b.mesh);
    }
    for (const ParticleBatch* pb : cp.particles) {
      ++s.draw_calls;
      s.particles += static_cast<int>(pb->sprites.size());
      s.triangles += 2 * static_cast<int>(pb->sprites.size());
    }
  }
  // Video frames: one call each (a quad without its planes draws only its background).
  for (const VideoQuad& q : list.video_quads)
    if (q.luma && q.chroma_blue && q.chroma_red) {
      ++s.draw_calls;
      ++s.video_quads;
      s.triangles += 2;
    }
  // Screen quads: one call per run of quads that share a texture, runs broken where an over-UI
  // camera draws between them.
  std::vector<size_t> breaks;
  size_t at = 0;
  // Over-UI cameras come in rising ui_order, so each scan can resume where the last one ended.
  for (const CameraPlan& cp : plan.cameras)
    if (cp.camera->over_ui) breaks.push_back(at = quads_up_to(list, at, cp.camera->ui_order));
  for (size_t i = 0; i < list.screen_quads.size(); ++i) {
    bool cut = std::find(breaks.begin(), breaks.end(), i) != breaks.end();
    // Textures A, A, B take 2 calls; a break at index 1 splits the first run and makes it 3.
    if (i == 0 || cut || !(list.screen_quads[i].texture == list.screen_quads[i - 1].texture)) ++s.draw_calls;
    ++s.screen_quads;
    s.triangles += 2;
  }
  return s;
}

// Stops at the first quad above ui_order, so it needs the quads sorted by order. Returns `from`
// when none qualifies.
size_t quads_up_to(const RenderList& list, size_t from, int ui_order) {
  size_t i = from;
  while (i < list.screen_quads.size() && list.screen_quads[i].order <= ui_order) ++i;
  return i;
}

}  // namespace unveil::render_detail
