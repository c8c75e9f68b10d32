/*
 * Records a block's pop in the tower and the score. lanePop passes the throw to the collision
 * part, which sends "pop" back to this object, so both ways of popping end in box::pop.
 */
#include "game/box.h"

#include "game/boxColl.h"
#include "game/game.h"
#include "game/map.h"

namespace unveil {

void box::setup(int32_t _n, const Material& m) {
  n = _n;
  if (mr) mr->material(m);
}

void box::pop() {
  map* tower = map::instance;
  if (!tower) return;
  size_t at = static_cast<size_t>(n);
  if (at >= tower->ar_objExist.size()) return;
  tower->ar_obj[at] = nullptr;
  // A second pop of the same block finds the flag cleared and changes neither count nor score.
  if (tower->ar_objExist[at]) {
    tower->ar_objExist[at] = false;
    tower->leftObjNum -= 1;
    if (game::instance) game::instance->currentScore(game::next_count(game::instance->currentScore()));
  }
  if (st_type == en_type::box) tower->checkLaneNoTrap(n / map::column);
}

void box::lanePop() {
  if (boxColl) boxColl->lanePop();
}

bool box::on_message(std::string_view name) {
  if (name == "pop") {
    pop();
    return true;
  }
  return false;
}

void box::remap_refs(const RefRemap& m) {
  m(boxColl);
  m(tr_coll);
  m(skin);
  m(mr);
}

}  // namespace unveil
