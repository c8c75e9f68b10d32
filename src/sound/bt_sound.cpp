/*
 * Polls the stored switch each frame, so the indicator needs no change notification; an incomplete
 * layout leaves the image untouched.
 */
#include "sound/bt_sound.h"

#include "platform/log.h"
#include "sound/sound_manager.h"

namespace unveil {

void bt_sound::update() {
  if (!img || ar_sprite.size() < 2) {
    log_warning_once("bt_sound on \"" + object()->name() + "\": needs an image and two sprites; it shows nothing");
    return;
  }
  img->sprite = sound_manager::option_sound() ? ar_sprite[0] : ar_sprite[1];
}

}  // namespace unveil
