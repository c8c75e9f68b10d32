#pragma once
// The ad service: one object for the application's lifetime (it survives scene loads; a copy that
// a reload brings destroys itself). Shows the interstitial on the way back to the main screen.
#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "platform/scene.h"

namespace unveil {

class zelmarAppLovin : public Behaviour<zelmarAppLovin> {
 public:
  bool bl_banner = true;  ///< read by nothing
  static inline zelmarAppLovin* instance = nullptr;
  std::string sdkKey;                ///< build setting
  std::string interstitialAdUnitId;  ///< build setting
  std::string rewardedAdUnitId;      ///< build setting
  /// True for 5 s of game time after each attempt to show an advertisement.
  bool wasTryShowAds = false;
  int32_t retryAttempt_i = 0;
  int32_t retryAttempt_r = 0;
  std::string rewardCode;

  /// Logs "show interstitial ad", starts the 5-second flag, and shows the interstitial if one is
  /// loaded; otherwise nothing more (no load is started here).
  void showInterstitialAd();

  void awake() override;
  void on_destroy() override;

 private:
  Sequence co_wasTryShowAds();
};

}  // namespace unveil
