/*
 * Runs a load, show and reload cycle for each of the two advertisement kinds, driven by SDK
 * callbacks. awake initializes the SDK, and its completion callback registers the event handlers
 * and requests the first loads. A successful load clears that kind's failure count; a failed one
 * schedules a retry by message name, which on_message turns back into a load. A dismissal or a
 * failed display requests the next load at once. showRewardAd leaves its code in rewardCode for
 * the reward event to read later.
 */
#include "services/zelmarAppLovin.h"

#include <cmath>

#include "game/game.h"
#include "platform/log.h"

namespace unveil {
namespace {
/// 2^attempt seconds: 2, 4, 8, ... after consecutive failures, without bound.
float retry_delay(int32_t attempt) { return std::ldexp(1.0f, attempt); }
}  // namespace

void zelmarAppLovin::awake() {
  // A duplicate returns before touching the SDK, so initialization and event registration belong
  // to the first object alone.
  if (instance && instance != this) {
    destroy(object());
    return;
  }
  instance = this;
  object()->dont_destroy_on_load();
  // The callback can outlive this object, so it holds a Ref and tests it; after destruction the
  // event is dropped instead of reaching a dead pointer.
  Ref<zelmarAppLovin> self(this);
  ads().set_sdk_key(sdkKey);
  ads().initialize([self] {
    if (self) self->OnSdkInitCompleteEvent();
  });
}

void zelmarAppLovin::on_destroy() {
  // A duplicate destroyed by awake was never the instance, and without this test it would clear
  // the live object's handlers.
  if (instance != this) return;
  instance = nullptr;
  ads().set_events(AdKind::interstitial, {});
  ads().set_events(AdKind::rewarded, {});
}

bool zelmarAppLovin::on_message(std::string_view n) {
  // These names must match the strings given to invoke in the two load-failed handlers, or the
  // retries would not arrive.
  if (n == "LoadInterstitial") {
    LoadInterstitial();
    return true;
  }
  if (n == "LoadRewardedAd") {
    LoadRewardedAd();
    return true;
  }
  return false;
}

void zelmarAppLovin::OnSdkInitCompleteEvent() {
  log_info("sdk init complete");
  InitializeInterstitialAds();
  InitializeRewardedAds();
}

void zelmarAppLovin::InitializeInterstitialAds() {
  Ref<zelmarAppLovin> self(this);
  AdEvents e;
  e.loaded = [self](std::string_view id) {
    if (self) self->OnInterstitialLoadedEvent(id);
  };
  e.load_failed = [self](std::string_view id, int code) {
    if (self) self->OnInterstitialFailedEvent(id, code);
  };
  e.display_failed = [self](std::string_view id, int code) {
    if (self) self->InterstitialFailedToDisplayEvent(id, code);
  };
  e.hidden = [self](std::string_view id) {
    if (self) self->OnInterstitialDismissedEvent(id);
  };
  // Handlers are registered before the first load so that its outcome cannot be missed.
  ads().set_events(AdKind::interstitial, std::move(e));
  LoadInterstitial();
}

void zelmarAppLovin::InitializeRewardedAds() {
  Ref<zelmarAppLovin> self(this);
  AdEvents e;
  e.loaded = [self](std::string_view id) {
    if (self) self->OnRewardedAdLoadedEvent(id);
  };
  e.load_failed = [self](std::string_view id, int code) {
    if (self) self->OnRewardedAdFailedEvent(id, code);
  };
  e.display_failed = [self](std::string_view id, int code) {
    if (self) self->OnRewardedAdFailedToDisplayEvent(id, code);
  };
  e.hidden = [self](std::string_view id) {
    if (self) self->OnRewardedAdDismissedEvent(id);
  };
  e.reward_received = [self](std::string_view id, const AdReward& reward) {
    if (self) self->OnRewardedAdReceivedRewardEvent(id, reward);
  };
  ads().set_events(AdKind::rewarded, std::move(e));
  LoadRewardedAd();
}

void zelmarAppLovin::LoadInterstitial() { ads().load(AdKind::interstitial, interstitialAdUnitId); }
void zelmarAppLovin::LoadRewardedAd() { ads().load(AdKind::rewarded, rewardedAdUnitId); }

void zelmarAppLovin::OnInterstitialLoadedEvent(std::string_view) { retryAttempt_i = 0; }

void zelmarAppLovin::OnInterstitialFailedEvent(std::string_view, int) {
  // Counting first makes the first failure wait 2^1 = 2 s and the third in a row 2^3 = 8 s. Each
  // kind has its own counter, so failures of one do not slow the other.
  ++retryAttempt_i;
  invoke("LoadInterstitial", retry_delay(retryAttempt_i));
}

// A failed display reloads without delay and leaves the retry count alone; only failed loads back
// off.
void zelmarAppLovin::InterstitialFailedToDisplayEvent(std::string_view, int) { LoadInterstitial(); }
void zelmarAppLovin::OnInterstitialDismissedEvent(std::string_view) { LoadInterstitial(); }

void zelmarAppLovin::OnRewardedAdLoadedEvent(std::string_view) { retryAttempt_r = 0; }

void zelmarAppLovin::OnRewardedAdFailedEvent(std::string_view, int) {
  ++retryAttempt_r;
  invoke("LoadRewardedAd", retry_delay(retryAttempt_r));
}

void zelmarAppLovin::OnRewardedAdFailedToDisplayEvent(std::string_view, int) { LoadRewardedAd(); }
void zelmarAppLovin::OnRewardedAdDismissedEvent(std::string_view) { LoadRewardedAd(); }

void zelmarAppLovin::OnRewardedAdReceivedRewardEvent(std::string_view, const AdReward&) {
  // The event's own reward data is ignored: the code stored by showRewardAd decides. Any other
  // code, or no current game, grants nothing.
  if (rewardCode == "revive" && game::instance) game::instance->revive();
}

bool zelmarAppLovin::rewardAdIsReady() const { return ads().is_ready(AdKind::rewarded, rewardedAdUnitId); }

void zelmarAppLovin::showInterstitialAd() {
  log_info("show interstitial ad");
  // Started before the readiness check, so an attempt with nothing loaded raises the flag too.
  start_sequence(co_wasTryShowAds());
  if (ads().is_ready(AdKind::interstitial, interstitialAdUnitId)) ads().show(AdKind::interstitial, interstitialAdUnitId);
}

void zelmarAppLovin::showRewardAd(std::string_view _rewardCode) {
  start_sequence(co_wasTryShowAds());
  if (!rewardAdIsReady()) return;
  // Must be set before show, because the reward handler has no other way to know what was
  // promised.
  rewardCode = _rewardCode;
  ads().show(AdKind::rewarded, rewardedAdUnitId);
}

Sequence zelmarAppLovin::co_wasTryShowAds() {
  wasTryShowAds = true;
  co_await wait_seconds{5.0f};
  wasTryShowAds = false;
}

}  // namespace unveil
