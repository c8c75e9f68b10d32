#include "content/tower_layout.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

#include "collection/util.h"
#include "content/emit_on_start.h"
#include "content/fill_row.h"
#include "content/tower_base.h"
#include "content/tower_meshes.h"
#include "content/tower_variants.h"
#include "game/box.h"
#include "game/boxColl.h"
#include "game/ef.h"
#include "game/game.h"
#include "game/map.h"
#include "game/statue.h"
#include "game/veil.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "services/service_manager.h"
#include "services/tapjoy_manager.h"
#include "services/zelmarAppLovin.h"
#include "services/zelmar_easyMobile.h"
#include "ui/ui_manager.h"

namespace unveil {
namespace {

// The visual part is this much larger than the ring mesh in x and z (before the row's width
// factor), so its outer face stands at about 2.1: the blade cuts at 2 x the width factor.
constexpr float kSkinScale = 1.75f;
// The collision part, unscaled: the tower sets its y scale to 2.35 x gapY, so a height of 0.4
// gives a volume just under one row gap. It reaches from radius 1.1 to 2.5, covering the blade's
// depth for every width factor (0.6 to 1.2).
constexpr vec3 kCollCenter{0, 0, 1.8f};
constexpr vec3 kCollSize{0.3f, 0.4f, 1.4f};

struct StatueDef {
  float height;
  bool isVertical;
  bool isSmr;
};
// By statue number: bust, owl, cat, knight, vase, dancer, rook, angel, bear, rocket, stone head, dolphin.
static_assert(kStatueTemplateCount <= kStatueCount, "every statue template needs a statue mesh");
constexpr StatueDef kStatues[kStatueTemplateCount] = {
    {2.8f, false, false}, {3.0f, false, true},  {2.6f, false, false}, {3.4f, false, false},
    {2.7f, false, false}, {3.2f, false, true},  {3.0f, false, false}, {3.6f, false, false},
    {2.9f, false, false}, {3.5f, false, false}, {3.1f, false, false}, {2.8f, false, true},
};

/// The statue mesh's bounds and its largest distance from the vertical axis, built once per
/// statue (the mesh data itself is not kept).
void statue_bounds(int n, vec3& lo, vec3& hi, float& radius) {
  struct Known { vec3 lo, hi; float radius = 0; bool known = false; };
  static std::array<Known, kStatueTemplateCount> cache{};
  Known& k = cache[static_cast<size_t>(n - 1)];
  if (!k.known) {
    const MeshData mesh = build_statue_mesh(n);
    mesh.bounds(k.lo, k.hi);
    for (const vec3& p : mesh.positions) k.radius = std::max(k.radius, std::sqrt(p.x * p.x + p.z * p.z));
    k.known = true;
  }
  lo = k.lo;
  hi = k.hi;
  radius = k.radius;
}

Object* build_block(bool trap) {
  Object* root = create_template(trap ? "trap" : "box");
  auto* body = root->add_component<Rigidbody>();
  body->mass = 1;
  body->set_kinematic(true);
  auto* b = root->add_component<box>();
  b->st_type = trap ? box::en_type::trap : box::en_type::box;

  Object* coll = create_object("coll", root);
  coll->set_tag(trap ? "trap" : "box");
  auto* volume = coll->add_component<BoxCollider>();
  volume->center = kCollCenter;
  volume->size = kCollSize;
  auto* bc = coll->add_component<boxColl>();
  bc->gbj = root;
  bc->rigid = body;
  bc->coll = volume;

  // The tower scales the visual part by the row's width and keeps its y at 1; the mesh under it
  // stretches itself to the stage's row spacing.
  Object* skin = create_object("skin", root);
  skin->set_local_scale({kSkinScale, 1, kSkinScale});
  Object* mesh = create_object("mesh", skin);
  mesh->add_component<fill_row>()->mesh_height = kBlockMeshHeight;
  auto* mr = mesh->add_component<mesh_renderer>();
  mr->mesh = trap ? trap_mesh() : block_mesh();

  b->boxColl = bc;
  b->tr_coll = coll;
  b->skin = skin;
  b->mr = mr;
  return root;
}

Object* build_veil() {
  Object* root = create_template("veil");
  auto* v = root->add_component<veil>();
  auto* mr = root->add_component<mesh_renderer>();
  mr->mesh = veil_mesh();
  v->mr = mr;
  return root;
}

/// Root at the statue's top, model hanging below it to -height: the statue fills the rows of the
/// stage. Every model is made standing, so none is laid down at the clear (isVertical false).
Object* build_statue(int n) {
  const StatueDef& def = kStatues[n - 1];
  Object* root = create_template("statue" + std::to_string(n));
  auto* s = root->add_component<statue>();
  s->height = def.height;
  s->isVertical = def.isVertical;
  s->isSmr = def.isSmr;

  vec3 lo, hi;
  float radius = 0;
  statue_bounds(n, lo, hi, radius);
  float mesh_height = hi.y - lo.y;
  float scale = mesh_height > 0 ? def.height / mesh_height : 1.0f;
  Object* model = create_object("model", root);
  model->set_local_position({0, -def.height - lo.y * scale, 0});
  model->set_local_scale({scale, scale, scale});
  s->bounds_lo = {lo.x * scale, -def.height, lo.z * scale};
  s->bounds_hi = {hi.x * scale, 0, hi.z * scale};
  s->radius = radius * scale;
  MeshId mesh = statue_mesh(n);
  if (def.isSmr) {
    // A lively idle, pivoting at the statue's foot: clearly moving at speed 1, still at 0.
    auto* ani = model->add_component<animator>();
    ani->sway_degrees = 9.0f;
    ani->bob = 0.08f;
    ani->period = 2.0f;
    Object* skin = create_object("skin", model);
    skin->add_component<skinned_mesh_renderer>()->mesh = mesh;
  } else {
    model->add_component<mesh_renderer>()->mesh = mesh;
  }
  return root;
}

/// A one-shot burst of golden sparks; alpha-blended like the blade's cut particles, so all of
/// them draw together.
Object* build_effect(const char* name, int sparks, float speed, float size, float lifetime) {
  Object* root = create_template(name);
  // The effect outlives its longest spark, so every spark fades out instead of vanishing at once.
  root->add_component<ef>()->destroyTime = lifetime + 0.2f;
  auto* pt = root->add_component<particle_system>();
  pt->start_speed = speed;
  pt->start_size = size;
  pt->lifetime = lifetime;
  pt->gravity = 2.5f;
  pt->spread = 0.6f;
  pt->blend = BlendMode::alpha;
  pt->start_color(color::hex(0xffc233));
  root->add_component<emit_on_start>()->count = sparks;
  return root;
}

/// The stone plinth under the tower; it turns and rises with it.
Object* build_plinth(Object* tower, const TowerVariants& v) {
  Object* plinth = create_object("plinth", tower);
  auto* mr = plinth->add_component<mesh_renderer>();
  mr->mesh = plinth_mesh();
  Material stone;
  stone.base_color = v.backdrop.empty() ? color::hex(0xe9dfd6) : v.backdrop[0].stone;
  stone.rim = 0.2f;
  stone.gloss = 0.1f;
  // Rings cut in the top face (the lathe's v runs from the rim to the centre).
  stone.pattern = {PatternKind::bands, color(0.2f, 0.16f, 0.22f, 0.12f), 9.0f, 0.12f};
  stone.cast_shadow = false;  // nothing stands below it
  mr->material(stone);
  auto* base = plinth->add_component<tower_base>();
  base->mr = mr;
  for (const Backdrop& b : v.backdrop) base->stone.push_back(b.stone);
  return plinth;
}

void build_screens(Object* ui_root) {
  const char* top[] = {"main", "game", "clear", "pop_rate"};
  for (const char* name : top) create_object(name, ui_root)->set_active(false);
  Object* game_screen = ui_root->find_child("game");
  create_object("over", game_screen)->set_active(false);
  create_object("unpause", game_screen);
}

}  // namespace

void register_tower_templates() {
  resources::register_template("prefab/box", [] { return build_block(false); });
  resources::register_template("prefab/trap", [] { return build_block(true); });
  resources::register_template("prefab/veil", [] { return build_veil(); });
  resources::register_template("prefab/ef_laneClear", [] { return build_effect("ef_laneClear", 50, 3.5f, 0.16f, 0.9f); });
  resources::register_template("prefab/ef_statueClear", [] { return build_effect("ef_statueClear", 180, 3.2f, 0.26f, 1.6f); });
  for (int n = 1; n <= kStatueTemplateCount; ++n)
    resources::register_template("prefab/statue/" + std::to_string(n), [n] { return build_statue(n); });
}

void build_tower_scene() {
  BuildBatch batch;  // every field is set before the managers wake
  create_object("game")->add_component<game>();
  create_object("util")->add_component<util>();
  create_object("service_manager")->add_component<service_manager>();
  create_object("zelmarAppLovin")->add_component<zelmarAppLovin>();
  create_object("tapjoy_manager")->add_component<tapjoy_manager>();
  create_object("zelmar_easyMobile")->add_component<zelmar_easyMobile>();

  Object* tower = create_object("map");
  auto* m = tower->add_component<map>();
  m->box_statue = create_object("box_statue", tower);
  m->box_veil = create_object("box_veil", tower);
  TowerVariants v = tower_variants();
  Object* plinth = build_plinth(tower, v);
  // The clear's decoration: a gold ring inlaid in the plinth round the statue's foot.
  Object* deco = create_object("clearDeco", plinth);
  deco->set_local_position({0, 0.02f, 0});
  auto* ring = deco->add_component<mesh_renderer>();
  ring->mesh = clear_deco_mesh();
  Material gold;
  gold.base_color = color::hex(0xffc94a);
  gold.emissive = color(0.3f, 0.2f, 0.02f);
  gold.gloss = 1.0f;
  gold.cast_shadow = false;
  ring->material(gold);
  deco->set_active(false);
  m->clearDeco = deco;

  m->pre_box = resources::load_template("prefab/box");
  m->pre_trap = resources::load_template("prefab/trap");
  m->pre_veil = resources::load_template("prefab/veil");
  m->pre_ef_laneClear = resources::load_template("prefab/ef_laneClear");
  m->pre_ef_statueClear = resources::load_template("prefab/ef_statueClear");
  m->statueResourceNum = kStatueTemplateCount;
  m->ar_blockMat = std::move(v.block);
  m->ar_trapMat = std::move(v.trap);
  m->ar_statueMat = std::move(v.statue);
  m->ar_veilMat = std::move(v.veil);
  m->ar_ptCutColor = std::move(v.cut);

  Object* ui_root = create_object("ui");
  ui_root->add_component<ui_manager>();
  build_screens(ui_root);
}

}  // namespace unveil
