/*
 * Rebuilds the ring markers from the map's remaining blocks on each update; marks() reads the
 * rings' active flags back, so it answers for the latest update.
 */
#include "player/lastBlocks.h"

#include <cmath>

#include "game/game.h"
#include "game/map.h"
#include "platform/clock.h"

namespace unveil {

bool lastBlocks::marks(int r) const {
  if (r < 0 || static_cast<size_t>(r) >= ar_ring.size()) return false;
  Object* o = ar_ring[static_cast<size_t>(r)].get();
  return o && o->active_self();
}

void lastBlocks::update() {
  game* g = game::instance;
  map* m = map::instance;
  if (!g || !m) return;
  const bool hunt = g->st_game() == game::en_game::game && m->leftObjNum > 0 && m->leftObjNum <= kShowAt;
  // Unscaled time keeps the rings breathing while game time is stopped.
  t_ = hunt ? t_ + time::unscaled_delta_time() : 0;
  const float breathe = 1 + 0.03f * std::sin(t_ * 7.0f);
  for (size_t r = 0; r < ar_ring.size(); ++r) {
    Object* ring = ar_ring[r].get();
    if (!ring) continue;
    // The row's height: that of a block still standing in it.
    Object* block = nullptr;
    // Outside the hunt the loop never runs, so block stays null and the ring is hidden.
    for (int c = 0; hunt && c < map::column && !block; ++c) {
      size_t i = r * static_cast<size_t>(map::column) + static_cast<size_t>(c);
      if (i < m->ar_objExist.size() && m->ar_objExist[i] && m->ar_obj[i]) block = m->ar_obj[i].get();
    }
    ring->set_active(block != nullptr);
    if (!block) continue;
    // Widths cover the sub-stages one after another: if map::row were 10, r 3 in stageSub 2 would
    // read index 13.
    size_t wi = r + static_cast<size_t>(map::row) * static_cast<size_t>(g->stageSub - 1);
    float w = wi < m->ar_width.size() ? m->ar_width[wi] : 1;
    ring->set_position({0, block->position().y, 0});
    const float k = w * rz * breathe;
    ring->set_local_scale({k, 2 * breathe - 1, k});  // the tube swells and thins a little as it breathes
  }
}

}  // namespace unveil
