/*
 * Takes advertisements from a request on the simulated network to a full-screen overlay and back
 * to the game. An answered load marks its placement ready, show builds the overlay and holds the
 * game, a per-frame tick advances the countdown, and close removes the overlay and queues the
 * reward and hidden events. The same tick counts play time, which decides when interstitials may
 * appear. Loads fail until initialize has been answered. Answers and events carry a generation
 * number, and clear raises it so that those from before are ignored.
 */
#include "engine/sdk/network_ads.h"

#include <algorithm>
#include <cmath>

#include "engine/core/main_thread.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace unveil {
namespace {
constexpr int kOverlayOrder = 1000;
constexpr double kKeepEverySeconds = 10;  // how often the play time is written to the store
const char* kind_name(AdKind k) { return k == AdKind::rewarded ? "rewarded" : "interstitial"; }
int error_of(NetOutcome o) {
  switch (o) {
    case NetOutcome::no_fill: return NetworkAds::kNoFill;
    case NetOutcome::failed: return NetworkAds::kServerError;
    case NetOutcome::offline: return NetworkAds::kNoNetwork;
    case NetOutcome::answered: break;
  }
  return 0;
}
}  // namespace

// The ticker's callback holds this, so the destructor has to remove it before the object goes
// away.
NetworkAds::NetworkAds(SimNetwork& net) : net_(net) {
  ticker_ = sdk_ui::add_ticker([this](float dt) { tick(dt); });
}

NetworkAds::~NetworkAds() { sdk_ui::remove_ticker(ticker_); }

void NetworkAds::set_sdk_key(std::string_view key) { sdk_key_ = key; }

void NetworkAds::initialize(std::function<void()> on_initialized) {
  sdk_ui::ensure_host();
  // A call made during or after start-up returns here, and its callback is not kept.
  if (initialized_ || initializing_) return;
  if (sdk_key_.empty()) log_warning("ads: initialised without an SDK key");
  initializing_ = true;
  const uint64_t gen = generation_;
  // Starting up is local: it answers whatever the network does.
  net_.request(
      false,
      [this, gen, done = std::move(on_initialized)](NetOutcome) {
        if (gen != generation_) return;
        initializing_ = false;
        initialized_ = true;
        if (done) done();
      },
      [](NetOutcome, double, const NetworkSettings&) { return NetOutcome::answered; });
}

void NetworkAds::set_events(AdKind kind, AdEvents events) { events_[static_cast<int>(kind)] = std::move(events); }

// Being offline wins over the tester's mode. In fill mode a rolled no_fill becomes answered, but
// offline stays offline.
NetOutcome NetworkAds::decide(NetOutcome rolled) const {
  if (rolled == NetOutcome::offline) return rolled;
  switch (mode_) {
    case Mode::fill: return NetOutcome::answered;
    case Mode::nofill: return NetOutcome::no_fill;
    case Mode::fail: return NetOutcome::failed;
    case Mode::network: break;
  }
  return rolled;
}

// All three limits must hold, measured in play time rather than wall time. With an interval of 60
// and the last interstitial at 100, play time 150 is too early and 160 passes that limit. The
// starting value of -1e9 for "none yet" makes the differences huge, so a first advertisement is
// held back only by the first-seconds limit.
bool NetworkAds::interstitial_paced_in() const {
  const NetworkSettings s = net_.settings();
  return play_seconds_ >= s.interstitial_first_seconds &&
         play_seconds_ - last_interstitial_ >= s.interstitial_interval_seconds &&
         play_seconds_ - last_rewarded_ >= s.interstitial_after_rewarded_seconds;
}

void NetworkAds::count_play(float real_seconds) {
  if (!pacing_read_) {
    pacing_read_ = true;
    Prefs& p = prefs();
    // A negative stored value counts as 0. Play time continues from earlier launches, as does the
    // last interstitial when its key exists; the last rewarded time starts afresh with each
    // launch.
    play_seconds_ = kept_play_ = std::max(0, p.get_int(kPlayKey, 0));
    if (p.has_key(kLastInterstitialKey)) last_interstitial_ = p.get_int(kLastInterstitialKey, 0);
  }
  // Play time: the game's clock runs and nothing of the kits covers it (a pause, an advertisement
  // or an offer card stops it).
  if (overlay_ || time::time_scale() <= 0) return;
  play_seconds_ += real_seconds;
  if (play_seconds_ - kept_play_ >= kKeepEverySeconds) keep_pacing();
}

// The store holds whole seconds, rounded down: 57.8 is written as 57, and the next periodic write
// is due at 67. A negative last_interstitial_ means none has shown, and its key is left unwritten
// so that has_key stays truthful.
void NetworkAds::keep_pacing() {
  kept_play_ = std::floor(play_seconds_);
  prefs().set_int(kPlayKey, static_cast<int>(kept_play_));
  if (last_interstitial_ >= 0) prefs().set_int(kLastInterstitialKey, static_cast<int>(std::floor(last_interstitial_)));
}

void NetworkAds::load(AdKind kind, std::string_view ad_unit_id) {
  sdk_ui::ensure_host();
  std::string id(ad_unit_id);
  auto it = placements_.find(ad_unit_id);
  if (it == placements_.end()) it = placements_.emplace(id, Placement{}).first;
  Placement& p = it->second;
  p.kind = kind;
  if (!initialized_) {
    deliver(kind, [id](const AdEvents& e) {
      if (e.load_failed) e.load_failed(id, kNotInitialized);
    });
    return;
  }
  // A filled placement is reported again without a new request, and keeps its creative.
  if (p.ready) {
    deliver(kind, [id](const AdEvents& e) {
      if (e.loaded) e.loaded(id);
    });
    return;
  }
  if (p.loading) return;  // the answer to the request under way will come
  // Marks the single request a placement may have under way; the answer clears it whatever the
  // outcome.
  p.loading = true;
  const uint64_t gen = generation_;
  net_.request(
      true,
      [this, gen, id, kind](NetOutcome out) {
        if (gen != generation_) return;
        // Looked up again by id, since the answer arrives long after the reference in load has
        // gone.
        Placement& q = placements_[id];
        q.loading = false;
        const AdEvents& e = events_[static_cast<int>(kind)];
        if (out == NetOutcome::answered) {
          q.ready = true;
          // Rotates through the creatives across all placements: with 3 of them, successive fills
          // get 0, 1, 2, 0. The lower bound of 1 avoids a division by zero when the setting is 0.
          q.creative = next_creative_++ % std::max(1, settings_.creatives);
          // Called on a temporary copy, because the handler may call set_events and replace the
          // very function that is running.
          if (e.loaded) AdEvents(e).loaded(id);
        } else if (e.load_failed) {
          AdEvents(e).load_failed(id, error_of(out));
        }
      },
      [this](NetOutcome rolled, double, const NetworkSettings&) { return decide(rolled); });
}

bool NetworkAds::is_ready(AdKind /*kind*/, std::string_view ad_unit_id) {
  auto it = placements_.find(ad_unit_id);
  if (it == placements_.end() || !it->second.ready) return false;
  // Judged by the kind given at load, not by the argument. A loaded interstitial that is not yet
  // paced in reads as not ready, and show then does nothing.
  return it->second.kind != AdKind::interstitial || interstitial_paced_in();
}

void NetworkAds::show(AdKind kind, std::string_view ad_unit_id) {
  auto it = placements_.find(ad_unit_id);
  if (it == placements_.end() || !is_ready(kind, ad_unit_id)) return;
  std::string id(ad_unit_id);
  // One overlay at a time. The refused placement stays ready, so it can be shown after the current
  // advertisement closes.
  if (showing()) {
    deliver(kind, [id](const AdEvents& e) {
      if (e.display_failed) e.display_failed(id, kServerError);
    });
    return;
  }
  sdk_ui::ensure_host();
  Placement& p = it->second;
  p.ready = false;
  if (kind == AdKind::interstitial) {
    last_interstitial_ = play_seconds_;
    interstitials_shown_.push_back(play_seconds_);
    // Written at once instead of at the next ten-second mark, so quitting during the advertisement
    // does not lose the time it was shown.
    keep_pacing();
  } else {
    ++rewarded_shown_;
  }
  // This state must be in place before build_overlay, which ends with a tick that reads the kind
  // and the watched time.
  showing_kind_ = kind;
  showing_unit_ = id;
  watched_ = 0;
  earned_ = false;
  build_overlay(kind, p.creative);
  hold_.hold(true);
  log_info(std::string("ads: ") + kind_name(kind) + " shown");
  deliver(kind, [id](const AdEvents& e) {
    if (e.displayed) e.displayed(id);
  });
}

void NetworkAds::close() {
  if (!overlay_) return;
  // The back action also arrives here, so hiding the close control is not enough: at 3.2 of 5
  // seconds the request is ignored.
  if (showing_kind_ == AdKind::interstitial && watched_ < settings_.interstitial_seconds) return;
  Object* o = overlay_.get();
  o->set_active(false);
  destroy(o);
  overlay_ = nullptr;
  hold_.hold(false);
  // Play time stands still while an overlay is up, so this equals the moment the advertisement
  // opened.
  if (showing_kind_ == AdKind::rewarded) last_rewarded_ = play_seconds_;
  // Copied because the event runs later, when another show may already have overwritten the
  // fields.
  const std::string id = showing_unit_;
  const bool rewarded = showing_kind_ == AdKind::rewarded && earned_;
  const AdReward reward = settings_.reward;
  // The reward first, then hidden: what the player earned is known before the next load starts.
  deliver(showing_kind_, [id, rewarded, reward](const AdEvents& e) {
    if (rewarded && e.reward_received) e.reward_received(id, reward);
    if (e.hidden) e.hidden(id);
  });
}

// Drops what is showing without a reward or hidden event. The mode, settings and art stay, and so
// do the stored pacing values, which the next tick reads again because pacing_read_ is reset.
void NetworkAds::clear() {
  if (overlay_) {
    overlay_->set_active(false);
    destroy(overlay_.get());
  }
  overlay_ = nullptr;
  hold_.hold(false);
  sdk_key_.clear();
  initialized_ = initializing_ = false;
  events_[0] = {};
  events_[1] = {};
  placements_.clear();
  next_creative_ = 0;
  pacing_read_ = false;
  play_seconds_ = kept_play_ = 0;
  last_interstitial_ = last_rewarded_ = -1e9;
  interstitials_shown_.clear();
  rewarded_shown_ = 0;
  ++generation_;
}

// Queues the event for the main thread. The subscription is read at delivery, so the handlers in
// force then are the ones called.
void NetworkAds::deliver(AdKind kind, std::function<void(const AdEvents&)> event) {
  const uint64_t gen = generation_;
  post_to_main_thread([this, gen, kind, event = std::move(event)] {
    if (gen != generation_) return;
    const AdEvents subscribed = events_[static_cast<int>(kind)];  // a handler may subscribe anew
    event(subscribed);
  });
}

void NetworkAds::tick(float real_seconds) {
  count_play(real_seconds);
  if (!overlay_) {
    // The overlay can vanish without close; releasing the hold here keeps the game from staying
    // frozen.
    if (hold_.held()) hold_.hold(false);  // the world reset under a showing advertisement
    return;
  }
  watched_ += real_seconds;
  const bool rewarded = showing_kind_ == AdKind::rewarded;
  const float length = rewarded ? settings_.rewarded_seconds : settings_.interstitial_seconds;
  // Never below zero, so the countdown stops at its end. A 15-second rewarded advertisement
  // watched for 12.4 leaves 2.6, shown as 3 because the text rounds up.
  const float left = std::max(0.0f, length - watched_);
  // Set once and kept until the next show; close grants the reward from this flag, not from the
  // time.
  if (rewarded && left <= 0) earned_ = true;
  // A length of zero counts as complete, which avoids dividing by it.
  if (progress_) progress_->fill_amount = length > 0 ? std::min(1.0f, watched_ / length) : 1.0f;
  if (countdown_) {
    const long long secs = static_cast<long long>(std::ceil(left));
    if (rewarded) countdown_->set_text(left > 0 ? sdk_ui::tr("ad_reward_in", secs) : sdk_ui::tr("ad_reward_earned"));
    else countdown_->set_text(left > 0 ? sdk_ui::tr("ad_close_in", secs) : sdk_ui::tr("ad_label"));
  }
  // Appears at the same moment that close starts to accept an interstitial. A rewarded
  // advertisement's control is visible from the start and is left alone.
  if (close_ && !rewarded) close_->set_active(left <= 0);
}

// Builds the creative first and the controls after it, storing the parts that tick updates.
// Without an art function a plain label fills the space.
void NetworkAds::build_overlay(AdKind kind, int creative) {
  using namespace sdk_ui;
  Object* root = sdk_ui::overlay("sdk_ad", kOverlayOrder, color{0.02f, 0.02f, 0.05f, 1});
  overlay_ = root;
  sdk_ui::on_back(root, [this] { close(); });  // an interstitial only once it may be closed
  Object* area = node(root, "creative", fill());
  if (art_) art_(area, kind, creative);
  else label(area, "placeholder", fill(80), tr("ad_label"), 48, kOnDark, true);

  // The SDK's chrome over the creative: a badge with the countdown, the close control, progress.
  Object* badge = node(root, "badge", at({0, 1}, {28, -40}, {360, 64}));
  paint(badge, color{0, 0, 0, 0.55f}, Sprite::rounded_rect(32));
  countdown_ = label(badge, "countdown", fill(12), "", 26, kOnDark, true);
  Object* close_btn =
      push_button(root, "bt_close", at({1, 1}, {-28, -32}, {84, 84}), "", color{0, 0, 0, 0.6f}, kOnDark,
                  [this] { close(); }, icon::times)
          ->object();
  close_ = close_btn;
  close_btn->set_active(kind == AdKind::rewarded);  // an interstitial's appears after its countdown
  Object* bar = node(root, "progress", bottom_band(0, 10));
  paint(bar, color{1, 1, 1, 0.18f});
  Object* fillbar = node(bar, "fill", fill());
  progress_ = paint(fillbar, kind == AdKind::rewarded ? color::hex(0xffc23d) : color{1, 1, 1, 0.85f});
  progress_->fill = image::fill_method::horizontal;
  progress_->fill_amount = 0;
  // A tick of zero length fills in the countdown text and the control states before the first
  // frame, without adding watched time.
  tick(0);
}

}  // namespace unveil
