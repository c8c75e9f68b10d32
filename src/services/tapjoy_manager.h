#pragma once
// The offer placements: once per application run, the content of "Lobby1" as soon as it is
// ready, then, when the player closes it, the content of "Lobby2" if that is ready by then. One
// object for the application's lifetime; a copy a reload brings destroys itself.
#include <cstdint>

#include "platform/offers.h"
#include "platform/scene.h"

namespace unveil {

class tapjoy_manager : public Behaviour<tapjoy_manager> {
 public:
  static inline tapjoy_manager* instance = nullptr;
  /// Set when "Lobby1" is shown; from then on connection and ready events are ignored.
  bool sawTapjoy = false;
  OfferPlacement tapjoyPlacement1 = 0;
  OfferPlacement tapjoyPlacement2 = 0;
  /// The placement in turn: 2 once "Lobby2" was shown.
  int32_t tapjoyPlacementN = 1;

  void awake() override;
  void on_destroy() override;

  /// The offer SDK's events.
  void OnConnected();
  void OnContentReady(OfferPlacement p);
  void OnContentDismissed(OfferPlacement p);
};

}  // namespace unveil
