/*
 * Imitates an advertising SDK with one small record per placement and no network. load and
 * load_local make a placement ready, show uses that up, and the resulting events are queued for
 * the main thread instead of being called from inside the request. Queued work carries the
 * generation number of its time, and clear raises that number so that leftovers do nothing. A hook
 * registered at start-up clears the default instance for a new game.
 */
#include "engine/sdk/local_ads.h"

#include "engine/core/install.h"
#include "engine/core/installed.h"
#include "engine/core/main_thread.h"
#include "platform/log.h"
#include "platform/new_game.h"

namespace unveil {
namespace {
Installed<Ads, LocalAds> g_ads;

const char* kind_name(AdKind k) { return k == AdKind::rewarded ? "rewarded" : "interstitial"; }
}  // namespace

LocalAds& default_ads() { return Installed<Ads, LocalAds>::fallback(); }
Ads& ads() { return g_ads.get(); }
void install_ads(Ads* a) { g_ads.install(a); }

void LocalAds::set_sdk_key(std::string_view key) { sdk_key_ = key; }

// initialized_ is true on return, while the callback comes later from the main thread queue and is
// dropped if clear runs in between. The queued closure holds a plain this, so the object must
// outlive it.
void LocalAds::initialize(std::function<void()> on_initialized) {
  if (sdk_key_.empty()) log_warning("local ads: initialised without an SDK key");
  initialized_ = true;
  uint64_t gen = generation_;
  post_to_main_thread([this, gen, done = std::move(on_initialized)] {
    if (gen == generation_ && done) done();
  });
}

void LocalAds::set_events(AdKind kind, AdEvents events) { events_[static_cast<int>(kind)] = std::move(events); }

void LocalAds::load(AdKind kind, std::string_view ad_unit_id) {
  Placement& p = placement(ad_unit_id);
  p.kind = kind;
  p.asked = true;
  ++p.loads;
  std::string id(ad_unit_id);
  // A placement that is already ready is left alone, so an advertisement put in by load_local with
  // watched_to_end false keeps that setting.
  if (!p.ready && fill_every_load_) {
    p.ready = true;
    p.watched_to_end = true;
  }
  if (p.ready) {
    post(kind, [id](const AdEvents& e) {
      if (e.loaded) e.loaded(id);
    });
  } else {
    post(kind, [id](const AdEvents& e) {
      if (e.load_failed) e.load_failed(id, kNoFill);
    });
  }
}

bool LocalAds::is_ready(AdKind /*kind*/, std::string_view ad_unit_id) {
  // Looks up with find, not placement, so asking about an unknown id does not create a record.
  const Placement* p = find(ad_unit_id);
  return p && p->ready;
}

void LocalAds::show(AdKind kind, std::string_view ad_unit_id) {
  auto it = placements_.find(ad_unit_id);
  if (it == placements_.end() || !it->second.ready) return;
  Placement& p = it->second;
  // Emptied before the events are queued, so a displayed or hidden handler sees the placement as
  // used and can load it again.
  p.ready = false;
  ++p.shown;
  log_info(std::string("local ads: ") + kind_name(kind) + " shown");
  // Settled now because a load made before the event runs could change watched_to_end.
  const bool rewarded = kind == AdKind::rewarded && p.watched_to_end;
  std::string id(ad_unit_id);
  post(kind, [id, rewarded](const AdEvents& e) {
    if (e.displayed) e.displayed(id);
    if (rewarded && e.reward_received) e.reward_received(id, AdReward{"local", 1});
    if (e.hidden) e.hidden(id);
  });
}

void LocalAds::load_local(std::string_view ad_unit_id, bool watched_to_end) {
  Placement& p = placement(ad_unit_id);
  p.ready = true;
  p.watched_to_end = watched_to_end;
  // Without an earlier load the kind is unknown and nobody is waiting; the next load finds the
  // placement ready and reports it then.
  if (!p.asked) return;
  std::string id(ad_unit_id);
  post(p.kind, [id](const AdEvents& e) {
    if (e.loaded) e.loaded(id);
  });
}

int LocalAds::shown(std::string_view ad_unit_id) const {
  const Placement* p = find(ad_unit_id);
  return p ? p->shown : 0;
}

int LocalAds::load_requests(std::string_view ad_unit_id) const {
  const Placement* p = find(ad_unit_id);
  return p ? p->loads : 0;
}

void LocalAds::clear() {
  sdk_key_.clear();
  initialized_ = false;
  fill_every_load_ = false;
  events_[0] = {};
  events_[1] = {};
  placements_.clear();
  // Raised rather than reset: an event queued under generation 4 finds 5 and is dropped, whereas
  // going back to 0 could let old numbers match again.
  ++generation_;
}

// Creates the record on first use. The returned reference stays valid while other placements are
// added, since std::map does not move its elements; clear ends it.
LocalAds::Placement& LocalAds::placement(std::string_view ad_unit_id) {
  auto it = placements_.find(ad_unit_id);
  if (it == placements_.end()) it = placements_.emplace(std::string(ad_unit_id), Placement{}).first;
  return it->second;
}

const LocalAds::Placement* LocalAds::find(std::string_view ad_unit_id) const {
  auto it = placements_.find(ad_unit_id);
  return it == placements_.end() ? nullptr : &it->second;
}

// The subscription is looked up at delivery, not here, so handlers set between the two receive the
// event.
void LocalAds::post(AdKind kind, std::function<void(const AdEvents&)> event) {
  uint64_t gen = generation_;
  post_to_main_thread([this, gen, kind, event = std::move(event)] {
    if (gen != generation_) return;
    // A copy: a handler may subscribe anew while it runs.
    const AdEvents subscribed = events_[static_cast<int>(kind)];
    event(subscribed);
  });
}

namespace {
[[maybe_unused]] const bool kNewGame = on_new_game([] { default_ads().clear(); });
}  // namespace

}  // namespace unveil
