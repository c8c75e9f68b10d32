/*
 * Fills the label once, at start, from the device's version string.
 */
#include "hud/tx_version.h"

#include "platform/device.h"

namespace unveil {

void tx_version::start() {
  if (tx) tx->set_text("ver." + device().version());
}

}  // namespace unveil
