#pragma once
// What a submit will draw, worked out on the CPU before any GL call: per camera, the visible
// items grouped into instanced batches (opaque by mesh and material, transparent back to front),
// and the shadow casters grouped by mesh. The GPU renderer and the headless one share it, so
// both report the same draw counts.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/render.h"

namespace unveil::render_detail {

/// Per-instance vertex data as uploaded: the world matrix (column-major) and the tint.
struct Instance {
  float model[16];
  float tint[4];
};

struct Batch {
  MeshId mesh;
  uint32_t material = 0;
  bool mirrored = false;  ///< the instances' world matrices flip handedness
  uint32_t first = 0;     ///< into Plan::instances
  uint32_t count = 0;
  float nearest = 0;      ///< squared distance from the eye to the nearest instance's origin
};

struct PixelRect {
  int x = 0, y = 0, w = 0, h = 0;
};

struct CameraPlan {
  const Camera* camera = nullptr;
  PixelRect rect;
  mat4 view, projection, view_projection;
  vec3 eye;
  bool view_mirrored = false;
  std::vector<Batch> opaque;       ///< near to far, so the depth test rejects what they hide
  std::vector<Batch> transparent;  ///< far to near
  std::vector<const ParticleBatch*> particles;
  /// Shadow casters this camera sees, grouped by mesh; empty when the light casts no shadow.
  std::vector<Batch> shadow;
  /// The previous camera drawn sees the same casters, so its shadow map can be kept.
  bool reuses_shadow = false;
};

struct Plan {
  std::vector<Instance> instances;
  std::vector<CameraPlan> cameras;  ///< enabled cameras in drawing order (over-UI ones last)
  int skipped = 0;

  // Scratch space for sorting, kept to avoid allocations.
  struct Key {
    uint32_t mesh, generation, material;
    bool mirrored;
    float depth;
    uint32_t item;
  };
  std::vector<Key> keys;
  std::vector<const Camera*> order;
  std::vector<int8_t> item_ok;  ///< per item: -1 unchecked, 0 skipped, 1 drawable
};

/// Triangles of a live mesh, or -1 when the handle is stale or unknown.
using MeshTriangles = std::function<int(MeshId)>;

/// A camera's normalised viewport in pixels of a `w` x `h` target.
PixelRect pixel_rect(const ViewRect& v, int w, int h);

/// Rebuilds `out` for `list` drawn into a `width` x `height` target. Keeps capacity between
/// calls so a steady frame allocates nothing.
void build_plan(const RenderList& list, int width, int height, const MeshTriangles& triangles, Plan& out);

/// Whether the upper 3x3 of `m` flips handedness.
bool flips_handedness(const mat4& m);

/// The end of the screen quads from `from` on that belong to canvases up to `ui_order`: what an
/// over-UI camera with that order draws over.
size_t quads_up_to(const RenderList& list, size_t from, int ui_order);

/// What drawing the plan costs, as RenderStats counts it: shadow passes, backgrounds, batches,
/// particles, and screen quads (one call per run of quads sharing a texture).
RenderStats plan_stats(const RenderList& list, const Plan& plan, const MeshTriangles& triangles);

}  // namespace unveil::render_detail
