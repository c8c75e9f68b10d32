/*
 * Each frame turns the blade's position into an aimed row and a block beneath. update() asks
 * reaches() whether the blade's height falls within the aimed row, then shadow_block() walks down
 * the rows, with block_under_blade() picking one block in each by direction. The helpers read the
 * map, game and blade singletons afresh and return a plain fallback when one they need is absent.
 */
#include "player/rowGuide.h"

#include <algorithm>
#include <cmath>

#include "game/box.h"
#include "game/game.h"
#include "game/map.h"
#include "platform/physics.h"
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

float rowGuide::reach() {
  map* m = map::instance;
  pointer* p = pointer::instance;
  if (!m || !p) return 0.5f * map::gapY;
  // Half the height of a block's volume and half the blade's, as the layout sizes them.
  float block_half = -1;
  // Stops at the first standing block that has a collider volume, whose height then serves for
  // every row; -1 means none found yet.
  for (size_t i = 0; i < m->ar_obj.size() && block_half < 0; ++i) {
    Object* o = i < m->ar_objExist.size() && m->ar_objExist[i] ? m->ar_obj[i].get() : nullptr;
    box* b = o ? o->get_component<box>() : nullptr;
    Object* part = b ? b->tr_coll.get() : nullptr;
    if (auto* v = part ? part->get_component<BoxCollider>() : nullptr)
      block_half = 0.5f * v->size.y * std::fabs(part->lossy_scale().y);
  }
  if (block_half < 0) block_half = 0.5f * map::gapY;
  const auto* v = p->object()->get_component<BoxCollider>();
  return block_half + (v ? 0.5f * v->size.y * std::fabs(p->object()->lossy_scale().y) : 0.0f);
}

bool rowGuide::reaches(int r) {
  pointer* p = pointer::instance;
  return p && std::fabs(p->object()->position().y - row_height(r)) <= reach();
}

Object* rowGuide::block_under_blade(int r) {
  map* m = map::instance;
  pointer* p = pointer::instance;
  if (!m || !p || r < 0 || r >= map::row) return nullptr;
  const vec3 at = p->object()->position();
  const vec3 dir = vec3{at.x, 0, at.z}.normalized();
  // A larger dot product means a smaller angle, so starting best_dot at cos 5.5 degrees, about
  // 0.9954, rejects blocks further off than that. At a seam, 5 degrees from two blocks, both pass
  // and the closer one wins.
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
    // The top face is taken as half a row spacing above the block's centre. A blade level with
    // that centre is below the face, so the search moves on to the next row down.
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
  // Above the top row the blade may stand higher than it cuts: then it aims at no row.
  if (b) b->set_active(live && reaches(p->ty_int()));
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
  // With w = 1 the middle is at 1.8 and the length is 0.6. The disc has radius 1, so half the
  // length, 0.3, is its z scale and it spans 1.5 to 2.1.
  const float mid = 0.5f * (outer + inner) * w, len = (outer - inner) * w;
  const vec3 c = dir * mid;
  s->set_position({c.x, under->position().y + 0.5f * map::gapY, c.z});
  // The yaw turns the disc's z axis onto the ray, so the length scale below runs inwards: dir (1,
  // 0, 0) gives 90 degrees.
  s->set_euler_angles({0, std::atan2(dir.x, dir.z) * kRad2Deg, 0});
  s->set_local_scale({0.16f, 1, 0.5f * len});
}

}  // namespace unveil
