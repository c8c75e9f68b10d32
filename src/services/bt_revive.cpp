/*
 * Passes the click on; without the ad service, nothing happens.
 */
#include "services/bt_revive.h"

#include "services/zelmarAppLovin.h"

namespace unveil {

void bt_revive::onClick() {
  if (zelmarAppLovin::instance) zelmarAppLovin::instance->showRewardAd("revive");
}

}  // namespace unveil
