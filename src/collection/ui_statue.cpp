#include "collection/ui_statue.h"

#include <algorithm>

#include "collection/bt_statue.h"
#include "collection/list_statue.h"
#include "collection/util.h"
#include "game/map.h"
#include "game/statue.h"
#include "platform/log.h"
#include "platform/numtext.h"
#include "platform/random.h"
#include "platform/render.h"
#include "platform/resources.h"
#include "player/rotate.h"

namespace unveil {
namespace {

/// Content units per world unit along the list: the content's length is counted in world units.
constexpr float kUnitsPerWorld = 128;

Object* load_statue_template(int n) {
  return resources::load_template("prefab/statue/" + numtext::to_string(n));
}

const Material* material_at(const std::vector<Material>& list, int v, const char* what) {
  if (v >= 0 && static_cast<size_t>(v) < list.size()) return &list[static_cast<size_t>(v)];
  log_warning_once(std::string("collection: no ") + what + " for variant " + numtext::to_string(v));
  return nullptr;
}

/// The variants a record says were won, each once, and only those that exist: a damaged record
/// may repeat a variant or name one no statue has.
int won_variants(const std::vector<int>& record, int variants) {
  std::vector<bool> won(static_cast<size_t>(std::max(variants, 0)), false);
  int n = 0;
  for (size_t i = 1; i < record.size(); ++i)
    if (record[i] >= 0 && record[i] < variants && !won[static_cast<size_t>(record[i])]) {
      won[static_cast<size_t>(record[i])] = true;
      ++n;
    }
  return n;
}

/// The column's alternation: count 0 right of the axis, 1 left, and so on.
vec3 column_offset(float gapY, int count) {
  return {count % 2 == 0 ? 0.7f : -0.7f, -gapY * static_cast<float>(count), 0};
}

/// Turning about its own vertical axis, tipped towards the camera.
void stand_and_turn(Object* o) {
  o->set_euler_angles({-15, 0, 0});
  o->add_component<rotate>()->rot = {0, -1, 0};
}

}  // namespace

void ui_statue::awake() { instance = this; }

void ui_statue::on_destroy() {
  if (instance == this) instance = nullptr;
}

void ui_statue::on_enable() {
  bt_statue::hasNew = false;
  start_sequence(co_setup());
}

Sequence ui_statue::co_setup() {
  // Step A: the won statues and their rows.
  if (first) {
    first = false;
    co_return;
  }
  util::setIngameCam(false);
  collectCount = 0;
  int count = 0;
  ar_list_statue.clear();
  ar_statue.clear();
  ar_veilStatue.clear();
  map* m = map::instance;
  const int total = m ? m->statueResourceNum : 0;
  for (int n = 1; n <= total; ++n) {
    std::optional<std::vector<int>> record = util::loadStatue(n);
    if (!record) {
      ar_veilStatue.push_back(n);
      continue;
    }
    Object* tmpl = load_statue_template(n);
    if (!tmpl || !tr_3d) continue;  // logged by the loader
    Object* inst = instantiate(*tmpl, tr_3d.get());
    util::setLayerAllChild(inst, layer_3d);
    auto* st = inst->get_component<unveil::statue>();
    ar_statue.push_back(Ref<Object>(inst));
    const float h = st ? st->height : 3.0f;
    if (st)
      if (const Material* mat = material_at(m->ar_statueMat, (*record)[0], "statue material")) st->setMat(*mat);
    // Every statue stands centred on its node, the tall ones too: laid down (a quarter turn about
    // the model's own x) they would swing round the turning axis through both sides' rows.
    if (Object* model = inst->child(0)) model->set_local_position(model->local_position() + vec3(0, 0.5f * h, 0));
    inst->set_local_scale({1.2f, 1.2f, 1.2f});
    inst->set_local_position(inst->local_position() + column_offset(gapY, count));
    stand_and_turn(inst);
    if (pre_listStatue && tr_content) {
      Object* row = instantiate(*pre_listStatue, tr_content->object());
      if (auto* ls = row->get_component<list_statue>()) {
        ls->setup(count, n, *record);
        ar_list_statue.push_back(Ref<list_statue>(ls));
      }
      row->set_active(false);
    }
    collectCount += won_variants(*record, static_cast<int>(m->ar_statueMat.size()));
    ++count;
  }
  co_await end_of_frame{};

  // Step B.
  co_await end_of_frame{};

  // Step C: the content's length, the counter, the veiled statues, the rows beside their statues.
  if (tr_content)
    tr_content->set_size_with_current_anchors(rect_transform::axis::vertical,
                                              (marginY + gapY * static_cast<float>(total) - sy) * kUnitsPerWorld);
  const int variants = m ? static_cast<int>(m->ar_statueMat.size()) : 0;
  if (tx_collect)
    tx_collect->set_text(numtext::to_string(collectCount) + " / " + numtext::to_string(total * variants));
  for (int32_t n : ar_veilStatue) {
    Object* tmpl = load_statue_template(n);
    if (!tmpl || !tr_3d) continue;
    Object* inst = instantiate(*tmpl, tr_3d.get());
    util::setLayerAllChild(inst, layer_3d);
    auto* st = inst->get_component<unveil::statue>();
    if (st && st->isSmr)
      if (animator* ani = st->ani()) ani->speed(0);
    const int a = random::range(0, variants);
    if (st)
      if (const Material* mat = material_at(m->ar_statueMat, a, "statue material")) st->setMat(*mat);
    const float h = st && st->height > 0 ? st->height : 3.0f;
    if (Object* model = inst->child(0)) model->set_local_position(model->local_position() + vec3(0, 0.5f * h, 0));
    const float s = 2.8f / h;
    inst->set_local_scale({s, s, s});
    inst->set_local_position(inst->local_position() + column_offset(gapY, count));
    stand_and_turn(inst);
    if (pre_collectVeil) {
      Object* veil = instantiate(*pre_collectVeil, inst);
      if (auto* mr = veil->get_component<mesh_renderer>())
        if (const Material* mat = material_at(m->ar_blockMat, a, "block material")) mr->material(*mat);
      veil->set_local_position({0, 0, 0});
      veil->set_local_euler_angles({0, random::range(0.0f, 360.0f), 0});
      // At least the usual size, and larger where the statue would poke through: its widest
      // part inside the shoulders, its top under them and its foot above the hem (the statue
      // stands centred on the instance, from -h/2 to h/2).
      const float vs = 2.3f / inst->local_scale().x;
      const float need_r = st && veil_shoulder_radius > 0 ? st->radius * 1.08f / veil_shoulder_radius : 0;
      float need_h = veil_shoulder_y > 0 ? 0.5f * h * 1.02f / veil_shoulder_y : 0;
      if (veil_hem_y < 0) need_h = std::max(need_h, 0.5f * h / -veil_hem_y);
      veil->set_local_scale({std::max(vs, need_r), std::max(vs, need_h), std::max(vs, need_r)});
    }
    ++count;
  }
  for (size_t i = 0; i < ar_list_statue.size(); ++i) {
    list_statue* row = ar_list_statue[i].get();
    Object* node = i < ar_statue.size() ? ar_statue[i].get() : nullptr;
    if (!row || !node) continue;
    if (auto* rt = row->object()->get_component<rect_transform>()) rt->set_world_position({0, node->position().y, 0});
    if (i % 2 == 1) row->object()->set_local_scale({-1, 1, 1});
    row->object()->set_active(true);
  }
}

void ui_statue::update() {
  if (!tr_3d || !tr_content) return;
  tr_3d->set_position({0, tr_content->world_position().y + sy, 80});
}

void ui_statue::on_disable() {
  util::setIngameCam(true);
  for (size_t i = ar_list_statue.size(); i-- > 0;)
    if (list_statue* row = ar_list_statue[i].get()) destroy(row->object());
  if (Object* column = tr_3d.get())
    for (size_t i = column->child_count(); i-- > 0;) destroy(column->child(i));
}

}  // namespace unveil
