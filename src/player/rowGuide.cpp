#include "player/rowGuide.h"

#include <algorithm>
#include <cmath>

#include "game/game.h"
#include "game/map.h"
#include "player/pointer.h"

namespace unveil {
namespace {
constexpr float kHalfBlockDegrees = 5.5f;  // a column is 10 degrees wide; a little slack at the seams

float aimed_width(int r) {
  map* m = map::instance;
  game* g = game::instance;
  if (!m || !g) return 1;
  size_t i = static_cast<size_t>(r + map::row * (g->stageSub - 1));
  return i < m->ar_width.size() ? m->ar_width[i] : 1;
}
}  // namespace

float rowGuide::row_height(int r) {
  map* m = map::instance;
  if (!m) return 0;
  return m->object()->position().y + map::sy - map::gapY * static_cast<float>(r);
}

Object* rowGuide::block_under_blade(int r) {
  map* m = map::instance;
  pointer* p = pointer::instance;
  if (!m || !p || r < 0 || r >= map::row) return nullptr;
  const vec3 at = p->object()->position();
  const vec3 dir = vec3{at.x, 0, at.z}.normalized();
  const float need = std::cos(kHalfBlockDegrees * kDeg2Rad);
  Object* best = nullptr;
  float best_dot = need;
  for (int c = 0; c < map::column; ++c) {
    size_t i = static_cast<size_t>(r * map::column + c);
    if (i >= m->ar_objExist.size() || !m->ar_objExist[i] || i >= m->ar_obj.size()) continue;
    Object* b = m->ar_obj[i].get();
    if (!b) continue;
    const float d = dot(b->rotation() * vec3::forward(), dir);
    if (d > best_dot) {
      best_dot = d;
      best = b;
    }
  }
  return best;
}

Object* rowGuide::shadow_block() {
  pointer* p = pointer::instance;
  if (!p) return nullptr;
  const float y = p->object()->position().y;
  for (int r = std::max(0, p->ty_int()); r < map::row; ++r) {
    Object* b = block_under_blade(r);
    if (b && b->position().y + 0.5f * map::gapY <= y) return b;
  }
  return nullptr;
}

void rowGuide::update() {
  game* g = game::instance;
  pointer* p = pointer::instance;
  Object* b = band.get();
  Object* s = shadow.get();
  const bool live = g && p && map::instance && g->st_game() == game::en_game::game &&
                    g->st_play() == game::en_play::play && p->skin && p->skin->active_self();
  if (b) b->set_active(live);
  if (!live) {
    if (s) s->set_active(false);
    return;
  }
  const int r = p->ty_int();
  const float w = aimed_width(r);
  const float y = row_height(r);
  if (b) {
    b->set_position({0, y, 0});
    b->set_local_scale({w * rz, map::gapY, w * rz});
  }
  if (!s) return;
  Object* under = shadow_block();
  s->set_active(under != nullptr);
  if (!under) return;
  // On the block's top face, along the ray from the blade in towards the axis, where it cuts.
  const vec3 at = p->object()->position();
  const vec3 dir = vec3{at.x, 0, at.z}.normalized();
  const float mid = 0.5f * (outer + inner) * w, len = (outer - inner) * w;
  const vec3 c = dir * mid;
  s->set_position({c.x, under->position().y + 0.5f * map::gapY, c.z});
  s->set_euler_angles({0, std::atan2(dir.x, dir.z) * kRad2Deg, 0});
  s->set_local_scale({0.16f, 1, 0.5f * len});
}

}  // namespace unveil
