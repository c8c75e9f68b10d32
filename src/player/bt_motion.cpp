/*
 * Polls the stored setting on each update, so the icon and badge also follow a change made
 * elsewhere, not just a tap.
 */
#include "player/bt_motion.h"

#include "collection/util.h"
#include "player/cam_shake.h"

namespace unveil {

void bt_motion::OnClick() {
  cam_shake::option_reduceMotion(!cam_shake::option_reduceMotion());
  util::Vib(HapticRole::success);
}

void bt_motion::update() {
  const bool reduced = cam_shake::option_reduceMotion();
  if (image* i = img.get()) i->color = reduced ? color_on : color_off;
  if (Object* b = badge.get()) b->set_active(reduced);
}

}  // namespace unveil
