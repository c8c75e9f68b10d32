/*
 * Moves only y: with speed 2 and a 0.1 s frame, a gap of 5 shrinks by 1.
 */
#include "player/follow.h"

#include "platform/clock.h"

namespace unveil {

void follow::update() {
  Object* t = target.get();
  if (!t) return;
  vec3 p = object()->position();
  p += vec3{0, t->position().y - p.y, 0} * (speed * time::delta_time());
  object()->set_position(p);
}

}  // namespace unveil
