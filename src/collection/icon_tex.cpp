/*
 * Tints a two-part icon, skipping a part whose reference is unset.
 */
#include "collection/icon_tex.h"

namespace unveil {

void icon_tex::setColor(color i, color o) {
  if (img_i) img_i->color = i;
  if (img_o) img_o->color = o;
}

}  // namespace unveil
