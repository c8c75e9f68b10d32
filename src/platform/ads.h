#pragma once
// The advertising SDK as the game sees it: placements named by unit id that load, report whether
// an advertisement is ready, and show it. Only the calls the game makes so far are here.
#include <string_view>

namespace unveil {

/// Main thread only. Nothing here fails loudly: a placement with nothing loaded shows nothing.
class Ads {
 public:
  virtual ~Ads() = default;
  virtual bool is_interstitial_ready(std::string_view ad_unit_id) = 0;
  /// Shows the loaded interstitial of that unit; does nothing when none is ready.
  virtual void show_interstitial(std::string_view ad_unit_id) = 0;
};

/// The installed SDK; a LocalAds (offline, serves nothing it was not given) until another is installed.
Ads& ads();
/// Installs `a` (not owned; null restores the default).
void install_ads(Ads* a);

}  // namespace unveil
