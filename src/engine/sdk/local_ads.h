#pragma once
// Advertising without a network: a placement holds an advertisement only when one was handed to
// it (load_local, or every load in the program's --dev mode); a load that finds none fails with
// "no fill". Showing one empties the placement. Events go out between frames, as an SDK's do.
#include <map>
#include <string>

#include "platform/ads.h"

namespace unveil {

class LocalAds final : public Ads {
 public:
  /// The error code of a load that found no advertisement to serve.
  static constexpr int kNoFill = 204;

  void set_sdk_key(std::string_view key) override;
  void initialize(std::function<void()> on_initialized) override;
  void set_events(AdKind kind, AdEvents events) override;
  void load(AdKind kind, std::string_view ad_unit_id) override;
  bool is_ready(AdKind kind, std::string_view ad_unit_id) override;
  /// A shown advertisement reports displayed, then (rewarded, watched to the end) its reward,
  /// then hidden.
  void show(AdKind kind, std::string_view ad_unit_id) override;

  /// Puts a local advertisement into the placement: ready at once, and reported loaded if the
  /// placement has asked for one. `watched_to_end` false: the player closes it before its reward.
  void load_local(std::string_view ad_unit_id, bool watched_to_end = true);
  /// Every load is served a local advertisement (watched to the end); off unless asked for.
  void set_fill_every_load(bool on) { fill_every_load_ = on; }

  bool initialized() const { return initialized_; }
  bool has_sdk_key() const { return !sdk_key_.empty(); }
  int shown(std::string_view ad_unit_id) const;
  int load_requests(std::string_view ad_unit_id) const;
  /// A fresh SDK: no key, not initialised, no placements, subscriptions or undelivered events.
  void clear();

 private:
  struct Placement {
    AdKind kind = AdKind::interstitial;
    bool asked = false;  // a load was requested, so the kind is known and events are wanted
    bool ready = false;
    bool watched_to_end = true;
    int shown = 0;
    int loads = 0;
  };
  Placement& placement(std::string_view ad_unit_id);
  const Placement* find(std::string_view ad_unit_id) const;
  /// Delivers `event` to the subscription of `kind` between frames, unless clear() runs first.
  void post(AdKind kind, std::function<void(const AdEvents&)> event);

  std::string sdk_key_;
  bool initialized_ = false;
  bool fill_every_load_ = false;
  AdEvents events_[2];
  std::map<std::string, Placement, std::less<>> placements_;
  uint64_t generation_ = 0;  // events posted before the last clear() are dropped
};

/// The default SDK that ads() returns when none is installed.
LocalAds& default_ads();

}  // namespace unveil
