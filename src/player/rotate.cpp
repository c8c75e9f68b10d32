/*
 * Scales the turn by frame time, so frame rate doesn't matter.
 */
#include "player/rotate.h"

#include "platform/clock.h"

namespace unveil {

void rotate::update() { object()->rotate(rot * (time::delta_time() * speed * 100)); }

}  // namespace unveil
