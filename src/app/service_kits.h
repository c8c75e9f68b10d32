#pragma once
// The program's service kits: one simulated network and the local advertising, games-services
// and offer kits on it, with the game's own house advertisements and offer cards, installed for
// the life of this object. Tests build the same set with their own network settings.
#include <memory>
#include <string>

#include "engine/sdk/device_games_services.h"
#include "engine/sdk/network_ads.h"
#include "engine/sdk/network_offers.h"
#include "engine/sdk/sim_network.h"

namespace unveil {

class Report;

struct ServiceKitOptions {
  NetworkSettings network;
  NetworkAds::Mode ads = NetworkAds::Mode::network;
  std::string games_db_path;  ///< the games kit's own file; empty: in memory
};

class ServiceKits {
 public:
  explicit ServiceKits(const ServiceKitOptions& o);
  /// Uninstalls the kits (the defaults come back).
  ~ServiceKits();
  /// After the first scene is loaded: the offer kit connects.
  void started() { offers.connect(); }
  /// What the player was shown this launch: interstitials (and the play time at each), rewarded
  /// advertisements and offer cards.
  void report(Report& r) const;

  SimNetwork network;
  NetworkAds ads;
  DeviceGamesServices games;
  NetworkOffers offers;

 private:
  int ticker_ = 0;  // moves the network's clock on every frame
};

/// "fill", "nofill", "fail" or empty (the network decides).
NetworkAds::Mode ads_mode(const std::string& option);
/// The games kit's file in the player's data folder, beside the preferences.
std::string games_kit_path(const std::string& data_dir);

}  // namespace unveil
