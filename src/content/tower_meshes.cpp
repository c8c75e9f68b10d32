/*
 * Hands out the tower's meshes as ids: each getter keeps its id in a static local, and upload_once
 * creates the mesh on the first request and returns the same id after that.
 */
#include "content/tower_meshes.h"

#include <array>
#include <functional>

#include "content/backdrop_meshes.h"

namespace unveil {
namespace {

MeshId upload_once(MeshId& cached, const std::function<MeshData()>& make) {
  // A set id is not enough, since the statics outlive a renderer: the active one must also report
  // the mesh alive.
  if (!cached || !active_renderer().mesh_alive(cached)) cached = active_renderer().create_mesh_later(make);
  return cached;
}

RingBlockShape block_shape() {
  RingBlockShape s;
  s.height = kBlockMeshHeight;
  return s;
}

}  // namespace

MeshId block_mesh() {
  static MeshId id;
  return upload_once(id, [] { return make_ring_block(block_shape()); });
}

MeshId trap_mesh() {
  static MeshId id;
  return upload_once(id, [] { return make_trap_block(block_shape()); });
}

MeshId veil_mesh() {
  static MeshId id;
  return upload_once(id, [] { return make_veil_sleeve(kVeilRadius, kVeilDepth, kVeilMeshHeight); });
}

MeshId clear_deco_mesh() {
  static MeshId id;
  return upload_once(id, [] { return make_aim_ring(1.25f, 0.16f); });
}

MeshId plinth_mesh() {
  static MeshId id;
  return upload_once(id, [] { return make_tower_plinth(2.85f, 1.7f); });
}

MeshId cloud_sea_mesh() {
  static MeshId id;
  return upload_once(id, [] { return make_cloud_sea(); });
}

MeshId statue_mesh(int n) {
  static std::array<MeshId, kStatueCount> ids{};
  // Any other n falls back to statue 1, keeping n - 1 inside ids: 0 and kStatueCount + 1 both use
  // ids[0].
  if (n < 1 || n > kStatueCount) n = 1;
  return upload_once(ids[static_cast<size_t>(n - 1)], [n] { return build_statue_mesh(n); });
}

}  // namespace unveil
