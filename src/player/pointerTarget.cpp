/*
 * Each frame copies the blade's height into this object's position and looks up the aimed row's
 * width in the map. With no map or blade it keeps its last size and place.
 */
#include "player/pointerTarget.h"

#include "game/game.h"
#include "game/map.h"
#include "player/pointer.h"

namespace unveil {

void pointerTarget::awake() { sz = object()->position().z; }

void pointerTarget::update() {
  game* g = game::instance;
  Object* s = skin.get();
  if (!g || !s) return;
  if (g->st_game() != game::en_game::game && g->st_game() != game::en_game::main) {
    s->set_active(false);
    return;
  }
  s->set_active(true);
  map* m = map::instance;
  pointer* p = pointer::instance;
  if (!m || !p) return;
  // Widths are stored sub-stage after sub-stage, and stageSub counts from 1: row 2 of sub-stage 3
  // is entry 2 + 2 * map::row.
  size_t i = static_cast<size_t>(p->ty_int() + map::row * (g->stageSub - 1));
  if (i >= m->ar_width.size()) return;
  float w = m->ar_width[i];
  s->set_local_scale({w * rz, 0.15f, w * rz});
  object()->set_position({object()->position().x, p->object()->position().y, 0});
}

void pointerTarget::remap_refs(const RefRemap& m) {
  m(sr);
  m(skin);
  m(skin2);
}

}  // namespace unveil
