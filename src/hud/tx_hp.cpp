/*
 * Formats the pointer's health in the device's number format on each update; without a pointer the
 * old text stays.
 */
#include "hud/tx_hp.h"

#include <string>

#include "player/pointer.h"
#include "platform/device.h"
#include "platform/numtext.h"

namespace unveil {

void tx_hp::update() {
  if (!tx || !pointer::instance) return;
  tx->set_text("hp " + numtext::fixed2(pointer::instance->hp(), device().number_format()));
}

}  // namespace unveil
