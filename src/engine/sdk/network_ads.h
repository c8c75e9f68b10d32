#pragma once
// The local advertising SDK: placements load over the simulated network (latency, fill rate,
// failures, offline), interstitials are paced by the player's play time as a respectful network
// paces them, and a shown advertisement is a full-screen overlay above the game. An interstitial counts down before it can be closed; a
// rewarded advertisement shows how long it runs, may be closed at any time, and grants its reward
// only when watched to the end. While one shows, the game's clock and sound stand still. The
// creatives are the game's own house advertisements, drawn by the function set with set_art.
#include <functional>
#include <map>
#include <string>
#include <vector>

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
  /// the network's settings. The pacing of interstitials holds in every mode.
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

  /// The player's play time as the pacing counts it (this launch and the stored earlier ones).
  double play_seconds() const { return play_seconds_; }
  /// Whether the pacing lets an interstitial show now.
  bool interstitial_paced_in() const;
  /// This launch's interstitials, by the play time at which each showed.
  const std::vector<double>& interstitials_shown() const { return interstitials_shown_; }
  int rewarded_shown() const { return rewarded_shown_; }
  /// Where the pacing is kept in the player's store (integers, seconds of play time).
  static constexpr const char* kPlayKey = "ads_kit_play_seconds";
  static constexpr const char* kLastInterstitialKey = "ads_kit_last_interstitial";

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
  NetOutcome decide(NetOutcome rolled) const;
  void count_play(float real_seconds);
  void keep_pacing();

  SimNetwork& net_;
  Mode mode_ = Mode::network;
  Settings settings_;
  Art art_;
  std::string sdk_key_;
  bool initialized_ = false, initializing_ = false;
  AdEvents events_[2];
  std::map<std::string, Placement, std::less<>> placements_;
  int next_creative_ = 0;
  // Pacing, in seconds of play time; read from the store on the first frame that counts.
  bool pacing_read_ = false;
  double play_seconds_ = 0, kept_play_ = 0;
  double last_interstitial_ = -1e9, last_rewarded_ = -1e9;
  std::vector<double> interstitials_shown_;
  int rewarded_shown_ = 0;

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
