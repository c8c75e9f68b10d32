#pragma once
// The ad service: one object for the application's lifetime (it survives scene loads; a copy that
// a reload brings destroys itself). It starts the SDK, keeps one interstitial and one rewarded
// advertisement loaded (a failed load is retried after 2^n seconds of game time), shows them on
// request and turns a watched rewarded advertisement with the code "revive" into a revive.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/ads.h"
#include "platform/clock.h"
#include "platform/scene.h"
#include "services/ad_settings.h"

namespace unveil {

class zelmarAppLovin : public Behaviour<zelmarAppLovin> {
 public:
  bool bl_banner = true;  ///< read by nothing
  static inline zelmarAppLovin* instance = nullptr;
  std::string sdkKey{ad_settings::sdkKey};
  std::string interstitialAdUnitId{ad_settings::interstitialAdUnitId};
  std::string rewardedAdUnitId{ad_settings::rewardedAdUnitId};
  /// True for 5 s of game time after each attempt to show an advertisement.
  bool wasTryShowAds = false;
  /// Consecutive failed loads since the last successful one; the next retry waits 2^n seconds.
  int32_t retryAttempt_i = 0;
  int32_t retryAttempt_r = 0;
  /// The reward the rewarded advertisement now showing grants ("revive"); kept after it.
  std::string rewardCode;

  /// The SDK holds a rewarded advertisement for rewardedAdUnitId, asked afresh.
  bool rewardAdIsReady() const;

  /// Logs "show interstitial ad", starts the 5-second flag, and shows the interstitial if one is
  /// loaded; otherwise nothing more (no load is started here).
  void showInterstitialAd();
  /// Starts the 5-second flag; if a rewarded advertisement is loaded, remembers `_rewardCode`
  /// and shows it. Otherwise nothing more, and rewardCode keeps its value.
  void showRewardAd(std::string_view _rewardCode);
  /// No banner is ever shown.
  void showBannerAd() {}
  void hideBannerAd() {}

  void awake() override;
  void on_destroy() override;
  /// The delayed retries "LoadInterstitial" and "LoadRewardedAd".
  bool on_message(std::string_view n) override;

 private:
  void OnSdkInitCompleteEvent();
  void InitializeInterstitialAds();
  void InitializeRewardedAds();
  void LoadInterstitial();
  void LoadRewardedAd();

  void OnInterstitialLoadedEvent(std::string_view adUnitId);
  void OnInterstitialFailedEvent(std::string_view adUnitId, int errorCode);
  void InterstitialFailedToDisplayEvent(std::string_view adUnitId, int errorCode);
  void OnInterstitialDismissedEvent(std::string_view adUnitId);

  void OnRewardedAdLoadedEvent(std::string_view adUnitId);
  void OnRewardedAdFailedEvent(std::string_view adUnitId, int errorCode);
  void OnRewardedAdFailedToDisplayEvent(std::string_view adUnitId, int errorCode);
  void OnRewardedAdDismissedEvent(std::string_view adUnitId);
  void OnRewardedAdReceivedRewardEvent(std::string_view adUnitId, const AdReward& reward);

  Sequence co_wasTryShowAds();
};

}  // namespace unveil
