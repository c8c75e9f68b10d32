/*
 * Copies the pointer skin's active flag and the target's height on each update; a missing
 * reference skips only its own step.
 */
#include "player/guide.h"

namespace unveil {

void guide::update() {
  if (Object* s = skin.get())
    if (Object* ps = pointerSkin.get()) s->set_active(ps->active_self());
  if (Object* t = target.get()) object()->set_position({0, t->position().y, 0});
}

void guide::remap_refs(const RefRemap& m) {
  m(target);
  m(skin);
  m(pointerSkin);
}

}  // namespace unveil
