#pragma once
// The advertising SDK as the game sees it: an SDK key, initialisation with an initialised event,
// and two kinds of placement named by unit id that load, report whether an advertisement is
// ready, show it, and report what happened through their events.
#include <functional>
#include <string>
#include <string_view>

namespace unveil {

enum class AdKind { interstitial, rewarded };

/// What a watched rewarded advertisement grants, in the SDK's own words.
struct AdReward {
  std::string label;
  int amount = 0;
};

/// The events of one kind of placement; any may be empty. Delivered on the main thread between
/// frames, never from inside a call into the SDK.
struct AdEvents {
  std::function<void(std::string_view ad_unit_id)> loaded;
  std::function<void(std::string_view ad_unit_id, int error_code)> load_failed;
  std::function<void(std::string_view ad_unit_id)> displayed;
  std::function<void(std::string_view ad_unit_id, int error_code)> display_failed;
  /// The player closed the advertisement.
  std::function<void(std::string_view ad_unit_id)> hidden;
  /// Rewarded placements only: the player watched long enough to earn the reward.
  std::function<void(std::string_view ad_unit_id, const AdReward& reward)> reward_received;
};

/// Main thread only. Nothing here fails loudly: a placement with nothing loaded shows nothing,
/// and a load that finds no advertisement reports load_failed.
class Ads {
 public:
  virtual ~Ads() = default;
  /// Before initialize. The key is a secret of the build: never logged.
  virtual void set_sdk_key(std::string_view key) = 0;
  /// Starts the SDK; `on_initialized` runs (between frames) once it is ready to load.
  virtual void initialize(std::function<void()> on_initialized) = 0;
  /// Subscribes to the events of every placement of `kind`, replacing an earlier subscription.
  virtual void set_events(AdKind kind, AdEvents events) = 0;
  /// Asks for an advertisement for the placement; loaded or load_failed follows.
  virtual void load(AdKind kind, std::string_view ad_unit_id) = 0;
  virtual bool is_ready(AdKind kind, std::string_view ad_unit_id) = 0;
  /// Shows the loaded advertisement of that unit; does nothing when none is ready.
  virtual void show(AdKind kind, std::string_view ad_unit_id) = 0;
};

/// The installed SDK; a LocalAds (offline, serves nothing it was not given) until another is installed.
Ads& ads();

}  // namespace unveil
