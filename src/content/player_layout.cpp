#include "content/player_layout.h"

#include <tuple>

#include "content/meshes.h"
#include "content/only_in_play.h"
#include "content/shown_with.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "player/guide.h"
#include "player/lastBlocks.h"
#include "player/pointer.h"
#include "player/pointerTarget.h"
#include "player/rotate.h"
#include "player/rowGuide.h"

namespace unveil {
namespace {

// Meshes live in the renderer, which outlives scene loads; upload each once per renderer.
MeshId mesh_once(MeshId& cached, const MeshData& (*make)()) {
  if (!cached || !active_renderer().mesh_alive(cached)) cached = active_renderer().create_mesh(make());
  return cached;
}
const MeshData& blade_mesh() { static MeshData m = make_blade(1.15f, 0.17f); return m; }
const MeshData& halo_mesh() { static MeshData m = make_torus(0.2f, 0.03f, 32, 8); return m; }
const MeshData& boost_ring_mesh() { static MeshData m = make_torus(0.3f, 0.05f, 32, 8); return m; }
// Just outside the blocks' outer face (2.1 per unit of width at the marker's scale of 2).
const MeshData& aim_mesh() { static MeshData m = make_aim_ring(1.08f, 0.05f, 96); return m; }
// A round tube just outside the blocks, thick enough to read from the camera's slant.
const MeshData& hunt_mesh() { static MeshData m = make_torus(1.12f, 0.06f, 96, 10); return m; }
// One row high at a y scale of gapY: the blocks fill 0.94 of it, the dark lines frame them.
const MeshData& row_band_mesh() { static MeshData m = make_row_band(1.0f, 1.0f, 0.18f); return m; }
const MeshData& shadow_mesh() { static MeshData m = make_soft_disc(); return m; }

Object* add_mesh(Object* parent, const char* name, MeshId mesh, const Material& mat) {
  Object* o = create_object(name, parent);
  auto* r = o->add_component<mesh_renderer>();
  r->mesh = mesh;
  r->material(mat);
  return o;
}

/// A bright see-through colour that keeps its hue over the light sky (additive light would wash
/// out there).
Material glow(color c) {
  Material m;
  m.base_color = c;
  m.shading = Shading::unlit;
  m.blend = BlendMode::alpha;
  m.cast_shadow = false;
  m.receive_shadow = false;
  return m;
}

/// Every particle system of the game blends the same way, so all of them draw in one call.
particle_system* add_particles(Object* parent, const char* name, float size, float speed, float life, float gravity) {
  Object* o = create_object(name, parent);
  auto* ps = o->add_component<particle_system>();
  ps->start_size = size;
  ps->start_speed = speed;
  ps->lifetime = life;
  ps->gravity = gravity;
  ps->blend = BlendMode::alpha;
  return ps;
}

}  // namespace

Object* build_player_layout() {
  static MeshId blade_id, halo_id, ring_id, aim_id, hunt_id, band_id, shadow_id;
  BuildBatch batch;  // every field is set before the blade wakes

  // The blade: a body moved by code (no gravity) so the contact jolt can turn it, and a thin
  // trigger that reaches from the blade's depth in towards the tower's axis.
  Object* blade = create_object("pointer");
  blade->set_position({0, 0, -2.1f});
  auto* body = blade->add_component<Rigidbody>();
  body->use_gravity = false;
  body->mass = 0.2f;
  body->angular_drag = 2.0f;
  auto* trigger = blade->add_component<BoxCollider>();
  trigger->is_trigger = true;
  trigger->size = {0.16f, 0.14f, 1.5f};
  trigger->center = {0, 0, 0.75f};
  auto* p = blade->add_component<pointer>();

  Object* skin = create_object("skin", blade);
  Material steel;
  steel.base_color = color::hex(0xe9eef5);
  steel.gloss = 0.9f;
  steel.rim = 0.6f;
  steel.emissive = color(0.08f, 0.09f, 0.12f);
  steel.cast_shadow = false;  // too small and too near the blocks to shade anything usefully
  // The mesh's edge runs along +x with its faces along z: lie it flat, pointing at the tower
  // slantwise, so the camera behind it sees its length rather than its pommel.
  Object* edge = add_mesh(skin, "blade_mesh", mesh_once(blade_id, blade_mesh), steel);
  edge->set_local_euler_angles({90, -58, 0});
  edge->set_local_position({-0.45f, 0, -0.75f});  // the tip at the cut, the steel out in view
  p->skin = Ref<Object>(skin);

  // The blade's effects round its guard: a cool halo facing the camera while it cuts by hand,
  // hot tumbling rings while boosted.
  const Material marker = glow(color::hex(0x55dcff, 0.85f));
  Object* ef_normal = create_object("ef_normal", blade);
  Object* halo = add_mesh(ef_normal, "halo", mesh_once(halo_id, halo_mesh), marker);
  halo->set_local_euler_angles({90, 0, 0});
  halo->add_component<shown_with>()->other = Ref<Object>(skin);
  // Two rings tumbling about different axes: one mesh and one material, so one draw call.
  Object* ef_boost = create_object("ef_boost", blade);
  const Material fire = glow(color::hex(0xff8a1f, 0.92f));
  for (auto [name, start, spin] : {std::tuple{"ring_a", vec3{90, 0, 0}, vec3{0, 0, 5}}, std::tuple{"ring_b", vec3{0, 0, 90}, vec3{4, 0, 0}}}) {
    Object* r = add_mesh(ef_boost, name, mesh_once(ring_id, boost_ring_mesh), fire);
    r->set_local_euler_angles(start);
    r->add_component<rotate>()->rot = spin;
    r->add_component<only_in_play>();
  }
  ef_boost->set_active(false);
  p->ef_normal = Ref<Object>(ef_normal);
  p->ef_boost = Ref<Object>(ef_boost);

  // Cut particles in the variant's colour (the tower sets it per stage): a quick spray of small
  // sparks and a heavier shower of chips that tumble down.
  auto* sparks = add_particles(blade, "pt_sparks", 0.09f, 4.2f, 0.4f, 4.0f);
  auto* chips = add_particles(blade, "pt_chips", 0.24f, 2.4f, 0.9f, 9.0f);
  chips->spread = 0.12f;
  p->pt_cut = {Ref<particle_system>(sparks), Ref<particle_system>(chips)};
  p->pt_emmitCount = {18, 8};

  // The aim marker: a ring on the tower's axis, sized to the aimed row.
  Object* marker_obj = create_object("pointerTarget");
  auto* pt = marker_obj->add_component<pointerTarget>();
  Object* ring = create_object("skin", marker_obj);
  add_mesh(ring, "ring", mesh_once(aim_id, aim_mesh), marker);
  pt->skin = Ref<Object>(ring);

  // The tutorial guide: a smaller ring of the marker's look round the statue at the blade's
  // height (drawn together with the marker), shown with the blade.
  Object* g = create_object("guide");
  auto* gd = g->add_component<guide>();
  Object* gskin = create_object("skin", g);
  Object* inner = add_mesh(gskin, "ring", mesh_once(aim_id, aim_mesh), marker);
  inner->set_local_scale({0.8f, 0.15f, 0.8f});
  gd->target = Ref<Object>(blade);
  gd->skin = Ref<Object>(gskin);
  gd->pointerSkin = Ref<Object>(skin);

  // The last-blocks marker: warm rings, one per row, shown round the rows that still hold the
  // sub-stage's last few blocks.
  Object* last = create_object("lastBlocks");
  auto* lb = last->add_component<lastBlocks>();
  const Material beacon = glow(color::hex(0xffa41f, 0.95f));
  for (int r = 0; r < 3; ++r) {
    Object* ring = create_object("ring", last);
    add_mesh(ring, "mesh", mesh_once(hunt_id, hunt_mesh), beacon);
    ring->set_active(false);
    lb->ar_ring.push_back(Ref<Object>(ring));
  }

  // The row guide: a band round the aimed row and the blade's shadow on the block it is over.
  Object* rows = create_object("rowGuide");
  auto* rg = rows->add_component<rowGuide>();
  Material band = glow(color(1, 1, 1, 1));  // the mesh's vertex colours give light and dark
  Object* band_obj = add_mesh(rows, "band", mesh_once(band_id, row_band_mesh), band);
  band_obj->set_active(false);
  Material shade = glow(color(0.02f, 0.03f, 0.06f, 0.55f));
  shade.double_sided = true;
  Object* shadow_obj = add_mesh(rows, "shadow", mesh_once(shadow_id, shadow_mesh), shade);
  shadow_obj->set_active(false);
  rg->band = Ref<Object>(band_obj);
  rg->shadow = Ref<Object>(shadow_obj);

  return blade;
}

}  // namespace unveil
