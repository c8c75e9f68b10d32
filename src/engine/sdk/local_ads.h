#pragma once
// Advertising without a network: a placement holds an advertisement only when one was handed to
// it (load_local); showing it counts the show and empties the placement. Nothing is fetched.
#include <map>
#include <string>

#include "platform/ads.h"

namespace unveil {

class LocalAds final : public Ads {
 public:
  bool is_interstitial_ready(std::string_view ad_unit_id) override;
  void show_interstitial(std::string_view ad_unit_id) override;

  /// Puts a local advertisement into the placement `ad_unit_id`.
  void load_local(std::string_view ad_unit_id);
  int shown(std::string_view ad_unit_id) const;
  void clear();

 private:
  std::map<std::string, bool, std::less<>> loaded_;
  std::map<std::string, int, std::less<>> shown_;
};

/// The default SDK that ads() returns when none is installed.
LocalAds& default_ads();

}  // namespace unveil
