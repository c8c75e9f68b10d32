#include "content/player_layout.h"

#include "content/meshes.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/scene.h"
#include "player/guide.h"
#include "player/pointer.h"
#include "player/pointerTarget.h"

namespace unveil {
namespace {

// Meshes live in the renderer, which outlives scene loads; upload each once per renderer.
MeshId mesh_once(MeshId& cached, const MeshData& (*make)()) {
  if (!cached || !active_renderer().mesh_alive(cached)) cached = active_renderer().create_mesh(make());
  return cached;
}
const MeshData& blade_mesh() { static MeshData m = make_blade(0.9f, 0.14f); return m; }
const MeshData& glow_mesh() { static MeshData m = make_sphere(0.09f, 16, 10); return m; }
const MeshData& boost_ring_mesh() { static MeshData m = make_torus(0.22f, 0.035f, 32, 8); return m; }
const MeshData& aim_mesh() { static MeshData m = make_aim_ring(1.0f, 0.05f, 96); return m; }
const MeshData& guide_mesh() { static MeshData m = make_cone(0.07f, 0.16f, 16); return m; }

Object* add_mesh(Object* parent, const char* name, MeshId mesh, const Material& mat) {
  Object* o = create_object(name, parent);
  auto* r = o->add_component<mesh_renderer>();
  r->mesh = mesh;
  r->material(mat);
  return o;
}

Material glow(color c) {
  Material m;
  m.base_color = c;
  m.shading = Shading::unlit;
  m.blend = BlendMode::additive;
  m.cast_shadow = false;
  m.receive_shadow = false;
  return m;
}

particle_system* add_particles(Object* parent, const char* name, float size, float speed, float life) {
  Object* o = create_object(name, parent);
  auto* ps = o->add_component<particle_system>();
  ps->start_size = size;
  ps->start_speed = speed;
  ps->lifetime = life;
  return ps;
}

}  // namespace

Object* build_player_layout() {
  static MeshId blade_id, glow_id, ring_id, aim_id, guide_id;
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
  steel.gloss = 0.8f;
  steel.rim = 0.5f;
  // The mesh's edge runs along +x with its faces along z: lie it flat, pointing at the tower.
  Object* edge = add_mesh(skin, "blade_mesh", mesh_once(blade_id, blade_mesh), steel);
  edge->set_local_euler_angles({90, -90, 0});
  p->skin = Ref<Object>(skin);

  Object* ef_normal = create_object("ef_normal", blade);
  add_mesh(ef_normal, "glow", mesh_once(glow_id, glow_mesh), glow(color::hex(0x9fd8ff, 0.8f)));
  Object* ef_boost = create_object("ef_boost", blade);
  add_mesh(ef_boost, "ring", mesh_once(ring_id, boost_ring_mesh), glow(color::hex(0xffb347, 0.9f)));
  add_mesh(ef_boost, "glow", mesh_once(glow_id, glow_mesh), glow(color::hex(0xffd27a, 0.9f)));
  ef_boost->set_active(false);
  p->ef_normal = Ref<Object>(ef_normal);
  p->ef_boost = Ref<Object>(ef_boost);

  // Cut particles: a burst of sparks and a few larger chips; the tower colours them per variant.
  auto* sparks = add_particles(blade, "pt_sparks", 0.07f, 3.0f, 0.45f);
  auto* chips = add_particles(blade, "pt_chips", 0.14f, 1.6f, 0.8f);
  chips->blend = BlendMode::alpha;
  p->pt_cut = {Ref<particle_system>(sparks), Ref<particle_system>(chips)};
  p->pt_emmitCount = {10, 4};

  // The aim marker: a ring on the tower's axis, sized to the aimed row.
  Object* marker = create_object("pointerTarget");
  auto* pt = marker->add_component<pointerTarget>();
  Object* ring = create_object("skin", marker);
  add_mesh(ring, "ring", mesh_once(aim_id, aim_mesh), glow(color::hex(0xffffff, 0.55f)));
  pt->skin = Ref<Object>(ring);

  // The tutorial guide: a small pointer on the axis at the blade's height, shown with the blade.
  Object* g = create_object("guide");
  auto* gd = g->add_component<guide>();
  Object* gskin = create_object("skin", g);
  Object* cone = add_mesh(gskin, "cone", mesh_once(guide_id, guide_mesh), glow(color::hex(0xfff3b0, 0.7f)));
  cone->set_local_position({0, 0, -0.35f});
  cone->set_local_euler_angles({-90, 0, 0});
  gd->target = Ref<Object>(blade);
  gd->skin = Ref<Object>(gskin);
  gd->pointerSkin = Ref<Object>(skin);

  return blade;
}

}  // namespace unveil
