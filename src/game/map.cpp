/*
 * Builds and rebuilds the ring of blocks, reusing old blocks where it can. reset() sets the
 * unpopped blocks aside as spares, lets build_stage() choose the statue, spacing, widths and veils
 * when the sub-stage is 1, then calls generate(). That method marks the traps on the grid first
 * and afterwards asks take_block() for a block per cell, so the kinds are settled before objects
 * are placed. ar_obj, ar_objExist and ar_boxType share one grid index and must stay aligned. The
 * game's stage counters must be set before reset() runs, because it reads them.
 */
#include "game/map.h"

#include <algorithm>
#include <string>

#include "game/boxColl.h"
#include "game/game.h"
#include "game/statue.h"
#include "game/veil.h"
#include "hud/stageBar.h"
#include "platform/log.h"
#include "platform/numtext.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "platform/tween.h"
#include "player/pointer.h"
#include "ui/ui_main.h"
#include "platform/new_game.h"

namespace unveil {
namespace {

/// A uniform integer in [a, b], both ends included.
int random_inclusive(int a, int b) { return random::range(a, b + 1); }

/// The developer's typed statue number, when it parses as a whole number other than 0.
int cheat_statue_number() {
  if (!ui_main::instance || !ui_main::instance->if_cheatStatue) return 0;
  std::optional<int> typed = numtext::parse_int(ui_main::instance->if_cheatStatue->get_text());
  return typed ? *typed : 0;
}

/// Every object of `copy` placed as its counterpart in `original` (same tree shape).
void copy_placements(Object& copy, const Object& original) {
  copy.set_local_position(original.local_position());
  copy.set_local_rotation(original.local_rotation());
  copy.set_local_scale(original.local_scale());
  size_t n = std::min(copy.child_count(), original.child_count());
  for (size_t i = 0; i < n; ++i) copy_placements(*copy.child(i), *original.child(i));
}

// Returns null for an index outside the list, negative ones included, so callers skip or default
// that look instead of reading past the end.
template <class T>
const T* variant(const std::vector<T>& values, int texNum, const char* what) {
  if (texNum >= 0 && static_cast<size_t>(texNum) < values.size()) return &values[static_cast<size_t>(texNum)];
  log_warning_once(std::string("tower: no ") + what + " for texture variant " + numtext::to_string(texNum));
  return nullptr;
}

}  // namespace

void map::awake() { instance = this; }

void map::on_destroy() {
  if (instance == this) instance = nullptr;
}

// With 36 columns, row 2 and column 38 give 38 % 36 + 2 * 36 = 74, the third cell of the same row.
int32_t map::getMapInt(int32_t rowN, int32_t columnN) { return columnN % column + rowN * column; }

void map::setTrap(int32_t rowN, int32_t columnN) {
  size_t at = static_cast<size_t>(getMapInt(rowN, columnN));
  if (at < ar_boxType.size()) ar_boxType[at] = box::en_type::trap;
}

void map::keep(Object& block) {
  if (!block.get_component<box>()) {
    destroy(&block);
    return;
  }
  // Comes before the new Ref is taken, since the renewal empties the Refs that exist at that
  // moment.
  renew_handles(block);
  block.set_parent(object(), false);  // switched off: out of the scene's roots, nothing runs
  kept_.emplace_back(&block);
}

Object* map::take_block(box::en_type type) {
  Object* tmpl = (type == box::en_type::trap ? pre_trap : pre_box).get();
  const box* kind = tmpl ? tmpl->get_component<box>() : nullptr;
  if (!kind) return tmpl ? instantiate(*tmpl, object()) : nullptr;
  Object* block = nullptr;
  box* b = nullptr;
  for (auto* list : {&spare_, &kept_}) {
    while (!b && !list->empty()) {
      block = list->back().get();
      list->pop_back();
      // Entries whose block has gone, awaits destruction or lacks a box are dropped, and the
      // search goes on.
      b = block && !block->pending_destroy() ? block->get_component<box>() : nullptr;
    }
    if (b) break;
  }
  if (!b) return instantiate(*tmpl, object());
  b->become(*kind);
  // generate() multiplies the skin's scale by the row width, so the template's scale must return
  // first; otherwise a width of 1.2 would grow to 1.44 at the second use.
  copy_placements(*block, *tmpl);
  block->set_parent(object(), false);
  block->set_as_last_sibling();
  // Its body, then its volume, enter the simulation, as a new copy's would.
  block->set_active(true);
  broadcast_message(*block, "rearm");
  return block;
}

void map::reset() {
  // Unpopped blocks stand in for the new sub-stage's, as new blocks: Refs to them read empty.
  for (Ref<Object>& ref : ar_obj)
    if (Object* block = ref.get()) {
      renew_handles(*block);
      spare_.emplace_back(block);
    }
  game* g = game::instance;
  int32_t stageSub = g ? g->stageSub : 1;
  if (stageSub == 1) {
    build_stage();
  } else {
    // Veils were added row by row from sub-stage 2 on, so the front ones stand where the new
    // blocks go. With three rows and three sub-stages there are 6, and entering sub-stage 2
    // removes the first 3.
    for (int32_t i = 0; i < row && !ar_veil.empty(); ++i) {
      if (ar_veil.front()) destroy(ar_veil.front());
      ar_veil.erase(ar_veil.begin());
    }
  }
  curSpeed = originSpeed;
  ar_obj.clear();
  ar_boxType.clear();
  ar_objExist.clear();
  generate();
  // Spares that generate() did not place again are still switched on and must leave play before
  // the list is emptied.
  for (Ref<Object>& ref : spare_)
    if (Object* block = ref.get())
      if (box* b = block->get_component<box>(); b && b->boxColl) b->boxColl->leave_play();
  spare_.clear();
}

void map::build_stage() {
  game* g = game::instance;
  int32_t playStage = g ? g->playStage : 1;
  if (clearDeco) clearDeco->set_active(false);
  // Stages 5 and 10 get three sub-stages, stage 6 gets two. Set early, because the spacing, widths
  // and veils are computed from it.
  game::maxStageSub = playStage % 5 == 0 ? 3 : 2;
  if (stageBar::instance) stageBar::instance->setup(game::maxStageSub);
  row = 3;
  texNum = random_inclusive(0, static_cast<int>(ar_blockMat.size()) - 1);
  if (pointer::instance)
    if (const color* cut = variant(ar_ptCutColor, texNum, "cut colour"))
      for (Ref<particle_system>& pt : pointer::instance->pt_cut)
        if (pt) pt->start_color(*cut);

  if (statue) destroy(statue);
  statue = nullptr;
  c_statue = nullptr;
  int typed = cheat_statue_number();
  statueNum = typed != 0 ? typed : random_inclusive(1, statueResourceNum);
  Object* tmpl = resources::load_template("prefab/statue/" + numtext::to_string(statueNum));
  if (!tmpl && typed != 0) {
    // A typed number that names no statue: the stage still needs one, so draw as usual.
    log_warning("tower: no statue " + numtext::to_string(typed) + "; drawing one at random");
    statueNum = random_inclusive(1, statueResourceNum);
    tmpl = resources::load_template("prefab/statue/" + numtext::to_string(statueNum));
  }
  float h = 3;
  if (tmpl) {
    statue = instantiate(*tmpl, box_statue.get());
    c_statue = statue->get_component<unveil::statue>();
  }
  if (c_statue) {
    // Freezes an animated statue until clear() sets the speed back to 1.
    if (c_statue->isSmr)
      if (animator* ani = c_statue->ani()) ani->speed(0);
    if (const Material* m = variant(ar_statueMat, texNum, "statue material")) c_statue->setMat(*m);
    h = c_statue->height;
  } else {
    log_error("tower: statue " + numtext::to_string(statueNum) + " has no statue component; using height 3");
  }

  float rows = static_cast<float>(row);
  float subs = static_cast<float>(game::maxStageSub);
  // More sub-stages pack the rows closer, so the row spacing summed over the stage stays at 0.99
  // of the statue's height. With h 3 and two sub-stages gapY is 0.495 and subGapY 0.315; with
  // three they are 0.33 and 0.21.
  gapY = h * 0.11f * 3.0f / rows * 3.0f / subs;
  subGapY = h * 0.07f * 3.0f / rows * 3.0f / subs;

  ar_width.clear();
  // One width shape serves the whole stage. For 6 rows, pattern 1 gives 0.6, 0.9, 1.1, 1.1, 0.9,
  // 0.6, and pattern 2 widens downwards from 0.8 to about 1.13; pattern 0 draws 0.8, 1 or 1.2 for
  // each row.
  int pattern = random_inclusive(0, 2);
  int count = row * game::maxStageSub;
  for (int i = 0; i < count; ++i) {
    float w = 1.0f;
    if (pattern == 0) {
      w = 1.0f + 0.2f * static_cast<float>(random_inclusive(-1, 1));
    } else if (pattern == 1) {
      if (i == 2) w = 1.1f;
      else if (i == 1) w = 0.9f;
      else if (i == 0) w = 0.6f;
      else if (i == count - 1) w = 0.6f;
      else if (i == count - 2) w = 0.9f;
      else w = 1.1f;
    } else {
      w = static_cast<float>(i) * 0.4f / static_cast<float>(count) + 0.8f;
    }
    ar_width.push_back(w);
  }

  ar_veil.clear();
  ar_veil2.clear();
  if (box_veil)
    for (size_t i = box_veil->child_count(); i-- > 0;) destroy(box_veil->child(i));

  object()->set_position({0, 0, 0});
  tween::move(*object(), Axis::y, 0.0f, 0.5f, Ease::in_out_cubic, Space::world);
  build_veils();
}

void map::build_veils() {
  if (!pre_veil) return;
  const Material* m = variant(ar_veilMat, texNum, "veil material");
  // Starts at 1 because the first sub-stage stands as real blocks.
  for (int32_t i = 1; i < game::maxStageSub; ++i) {
    for (int32_t j = 0; j < row; ++j) {
      Object* v = instantiate(*pre_veil, box_veil.get());
      float fi = static_cast<float>(i), fj = static_cast<float>(j);
      // Matches the height generate() later gives the same row: with gapY 0.495 and subGapY 0.315,
      // the top row of sub-stage 2 is at -1.8 in both.
      v->set_local_position({0, -gapY * static_cast<float>(row * i) - subGapY * fi - fj * gapY, 0});
      float w = ar_width[static_cast<size_t>(i * row + j)];
      v->set_local_scale({w, gapY * 2.1f, w});
      if (m)
        if (auto* c = v->get_component<veil>(); c && c->mr) c->mr->material(*m);
      ar_veil.push_back(v);
    }
  }
}

void map::reset_statics() {
  column = kColumn;
  row = kRow;
  gapY = kGapY;
  subGapY = 0;
  sy = 0;
}

void map::generate() {
  totalObjNum = 0;
  column = kColumn;
  game* g = game::instance;
  int32_t stageSub = g ? g->stageSub : 1;
  sy = -(gapY * static_cast<float>((stageSub - 1) * row)) - subGapY * static_cast<float>(stageSub - 1);

  size_t cells = static_cast<size_t>(row * column);
  ar_boxType.assign(cells, box::en_type::box);
  ar_objExist.assign(cells, true);
  ar_obj.reserve(cells);

  for (int32_t r = 0; r < row; ++r) {
    // Groups start at least 12 columns apart and hold at most 5 traps, so they do not overlap and
    // a row keeps at least 21 plain blocks. With two groups and start 30, the second begins at 48,
    // which wraps to column 12.
    int groups = random_inclusive(1, 3);
    int step = column / groups;
    int start = random_inclusive(0, column - 1);
    for (int k = 0; k < groups; ++k) {
      int length = random_inclusive(2, 5);
      for (int j = 0; j < length; ++j) setTrap(r, start + j);
      start += step;
    }
  }

  const Material* block_mat = variant(ar_blockMat, texNum, "block material");
  const Material* trap_mat = variant(ar_trapMat, texNum, "trap material");
  for (int32_t r = 0; r < row; ++r) {
    float w = ar_width[static_cast<size_t>(r + row * (stageSub - 1))];
    for (int32_t c = 0; c < column; ++c) {
      size_t n = static_cast<size_t>(r * column + c);
      bool is_trap = ar_boxType[n] == box::en_type::trap;
      Object* block = take_block(ar_boxType[n]);
      if (!block) {
        log_warning_once("tower: no block template");
        // An empty entry keeps the later indices aligned. The cell is not counted either, or
        // leftObjNum could not reach 0 by popping.
        ar_obj.emplace_back();
        ar_objExist[n] = false;
        continue;
      }
      box* b = block->get_component<box>();
      const Material* m = is_trap ? trap_mat : block_mat;
      if (b) b->setup(static_cast<int32_t>(n), m ? *m : Material{});
      block->set_local_position({0, sy - gapY * static_cast<float>(r), 0});
      if (b && b->skin) {
        float sx = b->skin->local_scale().x;
        b->skin->set_local_scale({sx * w, 1, sx * w});
      }
      if (b && b->tr_coll) {
        vec3 s = b->tr_coll->local_scale();
        b->tr_coll->set_local_scale({s.x, gapY * 2.35f, s.y});
      }
      block->set_euler_angles({0, 360.0f / static_cast<float>(column) * static_cast<float>(c), 0});
      ar_obj.emplace_back(block);
      ++totalObjNum;
    }
  }
  leftObjNum = totalObjNum;
}

void map::checkLaneNoTrap(int32_t n) {
  size_t first = static_cast<size_t>(n * column);
  size_t last = first + static_cast<size_t>(column);
  if (last > ar_objExist.size()) return;
  for (size_t i = first; i < last; ++i)
    if (ar_objExist[i] && ar_boxType[i] == box::en_type::box) return;

  if (pre_ef_laneClear) {
    Object* effect = instantiate(*pre_ef_laneClear, object());
    float y = pointer::instance ? pointer::instance->object()->position().y : 0.0f;
    effect->set_position({0, y, 0});
  }
  for (size_t i = first; i < last; ++i) {
    // Read again for each cell, as throwing one trap may change the books.
    if (!ar_objExist[i]) continue;
    Object* block = ar_obj[i].get();
    if (box* b = block ? block->get_component<box>() : nullptr) b->lanePop();
  }
}

bool map::on_message(std::string_view n) {
  if (n == "hit") {
    hit();
    return true;
  }
  return false;
}

namespace {
// The layout values are static and would otherwise carry the last stage's spacing into a new game.
[[maybe_unused]] const bool kNewGame = on_new_game([] { map::reset_statics(); });
}  // namespace

}  // namespace unveil
