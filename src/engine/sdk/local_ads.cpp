#include "engine/sdk/local_ads.h"

#include "engine/core/installed.h"
#include "platform/log.h"

namespace unveil {
namespace {
Installed<Ads, LocalAds> g_ads;
}

LocalAds& default_ads() { return Installed<Ads, LocalAds>::fallback(); }
Ads& ads() { return g_ads.get(); }
void install_ads(Ads* a) { g_ads.install(a); }

bool LocalAds::is_interstitial_ready(std::string_view ad_unit_id) {
  auto it = loaded_.find(ad_unit_id);
  return it != loaded_.end() && it->second;
}

void LocalAds::show_interstitial(std::string_view ad_unit_id) {
  if (!is_interstitial_ready(ad_unit_id)) return;
  loaded_.find(ad_unit_id)->second = false;
  auto it = shown_.find(ad_unit_id);
  if (it == shown_.end()) shown_.emplace(std::string(ad_unit_id), 1);
  else ++it->second;
  log_info("local ads: interstitial shown on " + std::string(ad_unit_id));
}

void LocalAds::load_local(std::string_view ad_unit_id) {
  auto it = loaded_.find(ad_unit_id);
  if (it == loaded_.end()) loaded_.emplace(std::string(ad_unit_id), true);
  else it->second = true;
}

int LocalAds::shown(std::string_view ad_unit_id) const {
  auto it = shown_.find(ad_unit_id);
  return it == shown_.end() ? 0 : it->second;
}

void LocalAds::clear() {
  loaded_.clear();
  shown_.clear();
}

}  // namespace unveil
