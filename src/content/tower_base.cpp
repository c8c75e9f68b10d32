#include "content/tower_base.h"

#include "game/game.h"
#include "game/map.h"

namespace unveil {

void tower_base::update() {
  // The lowest row of the stage's last sub-stage, in the tower's space (its top row is at 0).
  float subs = static_cast<float>(game::maxStageSub);
  float lowest = -(map::gapY * (static_cast<float>(map::row) * subs - 1)) - map::subGapY * (subs - 1);
  vec3 p = object()->local_position();
  object()->set_local_position({p.x, lowest - map::gapY * 0.5f - clearance, p.z});

  int t = map::instance ? map::instance->texNum : 0;
  if (!mr || stone.empty() || t == shown_) return;
  shown_ = t;
  Material m = mr->material();
  m.base_color = stone[static_cast<size_t>(t >= 0 && static_cast<size_t>(t) < stone.size() ? t : 0)];
  mr->material(m);
}

}  // namespace unveil
