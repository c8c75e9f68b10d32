/*
 * Plays an offer SDK over the simulated network. connect() must succeed before request_content()
 * sends anything; an answer marks the placement ready, show_content() spends that readiness on a
 * card and holds the game, and dismiss() closes the card, releases the game and posts the event.
 * Network callbacks and posted events carry the generation they were made in, so clear() voids
 * those still on their way by raising it. The launch number and the count of cards shown gate both
 * readiness and showing.
 */
#include "engine/sdk/network_offers.h"

#include <algorithm>

#include "engine/core/install.h"
#include "engine/core/installed.h"
#include "engine/core/main_thread.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace unveil {
namespace {
constexpr int kOverlayOrder = 800;

/// The SDK before the program installs one: it never connects, so nothing is ever ready.
class IdleOffers final : public Offers {
 public:
  void set_events(OfferEvents) override {}
  OfferPlacement create_placement(std::string_view) override { return ++next_; }
  void request_content(OfferPlacement) override {}
  bool is_content_ready(OfferPlacement) override { return false; }
  void show_content(OfferPlacement) override {}

 private:
  OfferPlacement next_ = 0;
};

Installed<Offers, IdleOffers> g_offers;
}  // namespace

Offers& offers() { return g_offers.get(); }
void install_offers(Offers* o) { g_offers.install(o); }

NetworkOffers::NetworkOffers(SimNetwork& net) : net_(net) {
  ticker_ = sdk_ui::add_ticker([this](float dt) {
    if (reconnect_in_ < 0) return;
    reconnect_in_ -= dt;
    if (reconnect_in_ <= 0) {
      // Cleared before connect(), so one countdown gives one attempt; a failed answer sets it
      // again. With frames of 0.5 s, the 10 s wait ends on the 20th.
      reconnect_in_ = -1;
      connect();
    }
  });
}

NetworkOffers::~NetworkOffers() { sdk_ui::remove_ticker(ticker_); }

void NetworkOffers::connect() {
  if (connected_ || connecting_) return;
  // A stored 3 makes this launch 4, and a negative value counts as 0. Retries find launch_ set and
  // leave the count alone; after clear() the next call counts again.
  if (launch_ == 0) {  // once per launch: the first call of the program's run
    launch_ = std::max(0, prefs().get_int(kLaunchesKey, 0)) + 1;
    prefs().set_int(kLaunchesKey, launch_);
  }
  sdk_ui::ensure_host();
  connecting_ = true;
  const uint64_t gen = generation_;
  net_.request(false, [this, gen](NetOutcome out) {
    if (gen != generation_) return;
    connecting_ = false;
    if (out != NetOutcome::answered) {
      log_info("offers: could not connect; trying again shortly");
      reconnect_in_ = kReconnectSeconds;
      return;
    }
    connected_ = true;
    // Called on a copy, so a handler that calls set_events() does not destroy the function it is
    // running in.
    if (events_.connected) OfferEvents(events_).connected();
  });
}

void NetworkOffers::set_events(OfferEvents events) {
  events_ = std::move(events);
  if (connected_ && events_.connected)
    post([](const OfferEvents& e) {
      if (e.connected) e.connected();
    });
}

OfferPlacement NetworkOffers::create_placement(std::string_view name) {
  // next_ is not reset by clear(), so an id from before it cannot match a later placement.
  const OfferPlacement id = next_++;
  placements_[id] = {std::string(name)};
  return id;
}

const std::string& NetworkOffers::name_of(OfferPlacement p) const {
  static const std::string none;
  auto it = placements_.find(p);
  return it == placements_.end() ? none : it->second.name;
}

void NetworkOffers::request_content(OfferPlacement p) {
  auto it = placements_.find(p);
  // A request made before the connection is dropped, not queued, so the caller has to ask again.
  if (it == placements_.end() || !connected_ || it->second.requested) return;
  it->second.requested = true;
  sdk_ui::ensure_host();
  const uint64_t gen = generation_;
  net_.request(true, [this, gen, p](NetOutcome out) {
    if (gen != generation_) return;
    auto at = placements_.find(p);
    if (at == placements_.end()) return;
    at->second.requested = false;
    // No content (the network's answer, or this launch's share of cards is used up): the
    // placement simply never becomes ready.
    if (out != NetOutcome::answered || !may_show()) return;
    at->second.ready = true;
    if (events_.content_ready) OfferEvents(events_).content_ready(p);
  });
}

bool NetworkOffers::may_show() const {
  const NetworkSettings s = net_.settings();
  // With 1 quiet launch and 1 card a launch, launch 1 fails (1 > 1), launch 2 passes, and after
  // its card 1 < 1 fails.
  return launch_ > s.offers_quiet_launches && cards_shown_ < s.offers_per_launch;
}

bool NetworkOffers::is_content_ready(OfferPlacement p) {
  auto it = placements_.find(p);
  // The pacing is asked again here: of two ready placements, showing one can use up the launch's
  // share, and the other then reads as not ready.
  return it != placements_.end() && it->second.ready && may_show();
}

void NetworkOffers::show_content(OfferPlacement p) {
  auto it = placements_.find(p);
  if (it == placements_.end() || !is_content_ready(p) || overlay_) return;
  it->second.ready = false;
  showing_ = p;
  ++cards_shown_;
  using namespace sdk_ui;
  Object* root = sdk_ui::overlay("sdk_offer", kOverlayOrder, color{0.03f, 0.04f, 0.1f, 0.72f});
  overlay_ = root;
  sdk_ui::on_back(root, [this] { dismiss(); });
  Object* card = node(root, "card", at({0.5f, 0.5f}, {0, 0}, {600, 860}));
  paint(card, kSheet, Sprite::rounded_rect(40), true);
  Object* face = node(card, "face", fill());
  if (art_) art_(face, it->second.name);
  push_button(card, "bt_close", at({1, 1}, {-20, -20}, {76, 76}), "", color{0, 0, 0, 0.35f}, kOnDark,
              [this] { dismiss(); }, icon::times);
  push_button(card, "bt_ok", bottom_band(36, 96, 60), tr("offer_close"), kSystemBlue, kOnDark, [this] { dismiss(); });
  hold_.hold(true);  // the card covers the game, which waits for it
  log_info("offers: " + it->second.name + " shown");
}

void NetworkOffers::dismiss() {
  // Closing empties overlay_, so a second press does nothing and the event is posted once per
  // card.
  if (!overlay_) return;
  sdk_ui::close_overlay(overlay_);
  hold_.hold(false);
  const OfferPlacement p = std::exchange(showing_, 0);
  post([p](const OfferEvents& e) {
    if (e.content_dismissed) e.content_dismissed(p);
  });
}

void NetworkOffers::clear() {
  sdk_ui::close_overlay(overlay_);
  hold_.hold(false);
  showing_ = 0;
  events_ = {};
  connected_ = connecting_ = false;
  reconnect_in_ = -1;
  launch_ = 0;
  cards_shown_ = 0;
  placements_.clear();
  ++generation_;
}

void NetworkOffers::post(std::function<void(const OfferEvents&)> event) {
  const uint64_t gen = generation_;
  post_to_main_thread([this, gen, event = std::move(event)] {
    if (gen != generation_) return;
    // Read when the event runs, not when it was posted, so the current subscriber gets it.
    const OfferEvents subscribed = events_;
    event(subscribed);
  });
}

}  // namespace unveil
