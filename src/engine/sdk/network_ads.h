#pragma once
// The local advertising SDK: placements load over the simulated network (latency, fill rate,
// failures, offline, and the network's frequency cap on interstitials), and a shown advertisement
// is a full-screen overlay above the game. An interstitial counts down before it can be closed; a
// rewarded advertisement shows how long it runs, may be closed at any time, and grants its reward
// only when watched to the end. While one shows, the game's clock and sound stand still. The
// creatives are the game's own house advertisements, drawn by the function set with set_art.
#include <atomic>
#include <functional>
#include <map>
#include <string>

#include "engine/sdk/sdk_ui.h"
#include "engine/sdk/sim_network.h"
#include "platform/ads.h"

namespace unveil {

class NetworkAds final : public Ads {
 public:
  /// Error codes of load_failed.
  static constexpr int kNoFill = 204;
  static constexpr int kServerError = 500;
  static constexpr int kNoNetwork = -1009;
  static constexpr int kNotInitialized = -1;

  /// For testers (--ads): every load fills, none fills, or every load fails; `network` follows
  /// the network's settings.
  enum class Mode { network, fill, nofill, fail };
  /// Draws creative number `creative` of the house campaign into `area` (a stretched rectangle).
  using Art = std::function<void(Object* area, AdKind kind, int creative)>;

  struct Settings {
    float interstitial_seconds = 5;  ///< before the close control appears
    float rewarded_seconds = 15;     ///< the length a player watches for the reward
    int creatives = 3;               ///< house advertisements in rotation
    AdReward reward{"revive", 1};
  };

  explicit NetworkAds(SimNetwork& net);
  ~NetworkAds() override;

  void set_sdk_key(std::string_view key) override;
  void initialize(std::function<void()> on_initialized) override;
  void set_events(AdKind kind, AdEvents events) override;
  void load(AdKind kind, std::string_view ad_unit_id) override;
  bool is_ready(AdKind kind, std::string_view ad_unit_id) override;
  void show(AdKind kind, std::string_view ad_unit_id) override;

  void set_mode(Mode m) { mode_ = m; }
  void set_settings(const Settings& s) { settings_ = s; }
  void set_art(Art a) { art_ = std::move(a); }

  bool initialized() const { return initialized_; }
  /// The advertisement on the screen, if any.
  bool showing() const { return static_cast<bool>(overlay_); }
  Object* overlay() const { return overlay_.get(); }
  /// Seconds the advertisement on the screen has run (real time).
  float shown_seconds() const { return watched_; }
  /// Closes the advertisement on the screen as its close control does (only once it may be closed).
  void close();
  /// Empties every placement, closes what shows and forgets the subscriptions (a fresh SDK).
  void clear();

 private:
  struct Placement {
    AdKind kind = AdKind::interstitial;
    bool loading = false;
    bool ready = false;
    int creative = 0;
  };
  void tick(float real_seconds);
  void build_overlay(AdKind kind, int creative);
  void deliver(AdKind kind, std::function<void(const AdEvents&)> event);
  NetOutcome decide(AdKind kind, NetOutcome rolled, double now, const NetworkSettings& s) const;

  SimNetwork& net_;
  Mode mode_ = Mode::network;
  Settings settings_;
  Art art_;
  std::string sdk_key_;
  bool initialized_ = false, initializing_ = false;
  AdEvents events_[2];
  std::map<std::string, Placement, std::less<>> placements_;
  int next_creative_ = 0;
  // Network time of the last interstitial shown; read by the worker while the main thread waits.
  std::atomic<double> last_interstitial_{-1e9};

  // The advertisement on the screen.
  Ref<Object> overlay_;
  AdKind showing_kind_ = AdKind::interstitial;
  std::string showing_unit_;
  float watched_ = 0;
  bool earned_ = false;
  Ref<text> countdown_;
  Ref<Object> close_;
  Ref<image> progress_;
  sdk_ui::GameHold hold_;
  int ticker_ = 0;
  uint64_t generation_ = 0;
};

}  // namespace unveil
