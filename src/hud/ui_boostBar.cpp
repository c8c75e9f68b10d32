/*
 * Copies the pointer's static boost state to the image; a maximum of zero gives an empty bar
 * instead of a division by zero.
 */
#include "hud/ui_boostBar.h"

#include "player/pointer.h"

namespace unveil {

void ui_boostBar::update() {
  if (!img) return;
  img->fill_amount = pointer::boost_max > 0 ? pointer::boost_cur() / pointer::boost_max : 0;
  img->color = pointer::boost_on() ? color_on : color_off;
}

}  // namespace unveil
