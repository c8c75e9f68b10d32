#include "services/zelmarAppLovin.h"

#include "platform/ads.h"
#include "platform/log.h"

namespace unveil {

void zelmarAppLovin::awake() {
  if (instance && instance != this) {
    destroy(object());
    return;
  }
  instance = this;
  object()->dont_destroy_on_load();
}

void zelmarAppLovin::on_destroy() {
  if (instance == this) instance = nullptr;
}

void zelmarAppLovin::showInterstitialAd() {
  log_info("show interstitial ad");
  start_sequence(co_wasTryShowAds());
  if (ads().is_interstitial_ready(interstitialAdUnitId)) ads().show_interstitial(interstitialAdUnitId);
}

Sequence zelmarAppLovin::co_wasTryShowAds() {
  wasTryShowAds = true;
  co_await wait_seconds{5.0f};
  wasTryShowAds = false;
}

}  // namespace unveil
