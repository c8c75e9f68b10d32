#pragma once
// The local offer SDK: it connects over the simulated network once the program has started, and
// a placement's content arrives after the network's latency (none offline). Shown content is a
// card over the game, drawn by the function set with set_art, which the player closes. Content is
// paced by launches: none on a player's first launch, then a card for at most a set number of
// placements a launch (the network's settings).
#include <map>
#include <string>

#include "engine/sdk/sdk_ui.h"
#include "engine/sdk/sim_network.h"
#include "platform/offers.h"

namespace unveil {

class NetworkOffers final : public Offers {
 public:
  /// Draws the content of the placement `name` into `card` (the card's face).
  using Art = std::function<void(Object* card, std::string_view name)>;

  explicit NetworkOffers(SimNetwork& net);
  ~NetworkOffers() override;

  /// Connects (after the network's latency); the program calls it once it has started. A failed
  /// attempt is tried again after kReconnectSeconds of real time.
  void connect();
  static constexpr float kReconnectSeconds = 10;
  /// A subscriber that arrives after the connection (the game scene loads after the splash) is
  /// told of it between frames, as one that was there all along.
  void set_events(OfferEvents events) override;
  OfferPlacement create_placement(std::string_view name) override;
  void request_content(OfferPlacement p) override;
  bool is_content_ready(OfferPlacement p) override;
  void show_content(OfferPlacement p) override;

  void set_art(Art a) { art_ = std::move(a); }
  bool connected() const { return connected_; }
  /// The placement whose card shows, or 0.
  OfferPlacement showing() const { return overlay_ ? showing_ : 0; }
  const std::string& name_of(OfferPlacement p) const;
  Object* overlay() const { return overlay_.get(); }
  /// Closes the card as its close control does.
  void dismiss();
  /// Cards shown this launch.
  int cards_shown() const { return cards_shown_; }
  /// This launch's number, 1 for the player's first (counted when the kit first connects).
  int launch() const { return launch_; }
  /// Where the launches are counted in the player's store.
  static constexpr const char* kLaunchesKey = "offers_kit_launches";
  /// Forgets placements, subscription and connection; closes a card (a fresh SDK).
  void clear();

 private:
  struct Placement {
    std::string name;
    bool requested = false;
    bool ready = false;
  };
  void post(std::function<void(const OfferEvents&)> event);
  /// The pacing lets this launch show another card.
  bool may_show() const;

  SimNetwork& net_;
  Art art_;
  OfferEvents events_;
  bool connected_ = false, connecting_ = false;
  std::map<OfferPlacement, Placement> placements_;
  OfferPlacement next_ = 1;
  Ref<Object> overlay_;
  OfferPlacement showing_ = 0;
  sdk_ui::GameHold hold_;
  uint64_t generation_ = 0;
  float reconnect_in_ = -1;  // seconds to the next attempt; negative: none planned
  int launch_ = 0;           // 0: not counted yet
  int cards_shown_ = 0;
  int ticker_ = 0;
};

}  // namespace unveil
