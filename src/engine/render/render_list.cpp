// The plain-data half of platform/render.h: mesh checks, cameras' matrices, the material table
// of a list, the layer registry and the PNG shortcut of every renderer.
#include <array>
#include <mutex>
#include <string>

#include "platform/log.h"
#include "platform/render.h"

namespace unveil {

// Stops at the first broken rule and puts its reason in `why`, which may be null. Normals, uvs and
// colours may each be absent, but if present they need one entry per vertex. With 4 positions,
// indices 0 1 2 0 2 3 pass, while an index of 4 fails.
bool MeshData::valid(std::string* why) const {
  auto fail = [&](const char* msg) {
    if (why) *why = msg;
    return false;
  };
  const size_t n = positions.size();
  if (n == 0) return fail("no vertices");
  if (!normals.empty() && normals.size() != n) return fail("normals do not match the positions");
  if (!uvs.empty() && uvs.size() != n) return fail("uvs do not match the positions");
  if (!colors.empty() && colors.size() != n) return fail("colours do not match the positions");
  if (indices.empty() || indices.size() % 3 != 0) return fail("index count is not a positive multiple of 3");
  for (uint32_t i : indices)
    if (i >= n) return fail("an index is out of range");
  return true;
}

// Smallest axis-aligned box around the positions; unindexed vertices count too. A mesh without
// vertices gives vec3{} for both corners.
void MeshData::bounds(vec3& lo, vec3& hi) const {
  lo = hi = vec3{};
  if (positions.empty()) return;
  // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
  lo = hi = positions[0];
  for (const vec3& p : positions) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
}

// Outside the image the result is transparent black. Rows are stored one after another, 4 bytes a
// pixel: in an image 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 4 = 36.
color Image::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width || y >= height) return {0, 0, 0, 0};
  const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
  return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

mat4 Camera::view_matrix() const {
  if (use_view_matrix) return view;
  // Camera space has +z forward; GL eye space looks down -z, so the z row is negated. The view
  // is therefore a mirror (det < 0), which the renderer accounts for when it picks front faces.
  mat4 r = mat4::trs(position, rotation, vec3::one()).inverse();
  // Element 2 of each column is the z row, so this touches m[2], m[6], m[10] and m[14].
  for (int c = 0; c < 4; ++c) r.m[c * 4 + 2] = -r.m[c * 4 + 2];
  return r;
}

mat4 Camera::projection_matrix(float aspect) const {
  if (aspect <= 0) aspect = 1;
  if (orthographic) {
    // The height is fixed and the width follows the aspect: a half height of 5 at aspect 2 shows
    // -10 to 10 across.
    float h = ortho_half_height, w = h * aspect;
    return mat4::ortho(-w, w, -h, h, near_z, far_z);
  }
  return mat4::perspective(std::clamp(fov_y, 1.0f, 179.0f), aspect, near_z, far_z);
}

// Equal materials share one index, found by a linear search. Indices stay good until clear(),
// because entries are only appended here.
uint32_t RenderList::material(const Material& m) {
  for (size_t i = 0; i < materials.size(); ++i)
    if (materials[i] == m) return static_cast<uint32_t>(i);
  materials.push_back(m);
  return static_cast<uint32_t>(materials.size() - 1);
}

void RenderList::clear() {
  cameras.clear();
  materials.clear();
  items.clear();
  for (auto& b : particles) b.sprites.clear();
  particles.clear();
  screen_quads.clear();
  video_quads.clear();
  light = {};
  fog = {};
}

// Fails with a logged error when read_pixels() has no frame to give.
bool Renderer::write_png(const std::string& path) {
  Image img;
  if (!read_pixels(img)) {
    log_error("render: cannot write " + path + ": this renderer keeps no frame");
    return false;
  }
  return unveil::write_png(img, path);
}

namespace render_layers {
namespace {
struct Registry {
  std::mutex mu;
  std::array<std::string, 32> names{};
  Registry() {
    names[0] = "default";
    names[5] = "ui";
  }
};
Registry& registry() {
  static Registry r;
  return r;
}
}  // namespace

// Finds the layer called `n`, or gives that name the first free slot, so asking for an unknown
// name registers it. Returns -1 once all 32 slots are taken. The lock covers search and claim
// together, so two threads can't take the same slot.
int index(std::string_view n) {
  Registry& r = registry();
  std::lock_guard lock(r.mu);
  int free_slot = -1;
  for (int i = 0; i < 32; ++i) {
    if (r.names[i] == n) return i;
    if (free_slot < 0 && r.names[i].empty()) free_slot = i;
  }
  if (free_slot < 0 || n.empty()) {
    log_warning_once("render: no layer left for \"" + std::string(n) + "\"");
    return -1;
  }
  r.names[free_slot] = std::string(n);
  return free_slot;
}

std::string name(int layer) {
  if (layer < 0 || layer >= 32) return {};
  Registry& r = registry();
  std::lock_guard lock(r.mu);
  return r.names[layer];
}

// Goes through index(), so names not seen before are registered here as well.
uint32_t mask(std::initializer_list<std::string_view> names) {
  uint32_t m = 0;
  for (auto n : names) m |= bit(index(n));
  return m;
}
}  // namespace render_layers

}  // namespace unveil
