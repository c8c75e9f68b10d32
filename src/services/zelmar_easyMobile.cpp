/*
 * Checks the runtime's state first, so a repeated awake initializes nothing twice.
 */
#include "services/zelmar_easyMobile.h"

#include "platform/games_services.h"

namespace unveil {

void zelmar_easyMobile::awake() {
  if (!games_services().is_runtime_initialized()) games_services().init_runtime();
}

}  // namespace unveil
