/*
 * Chains two offer placements. Connecting creates and requests both, the first is shown when its
 * content is ready, and dismissing it shows the second. sawTapjoy is set as the first is shown,
 * and later connections and ready events then do nothing.
 */
#include "services/tapjoy_manager.h"

namespace unveil {

void tapjoy_manager::awake() {
  if (instance && instance != this) {
    destroy(object());
    return;
  }
  instance = this;
  object()->dont_destroy_on_load();
  Ref<tapjoy_manager> self(this);
  OfferEvents e;
  e.connected = [self] {
    if (self) self->OnConnected();
  };
  e.content_ready = [self](OfferPlacement p) {
    if (self) self->OnContentReady(p);
  };
  e.content_dismissed = [self](OfferPlacement p) {
    if (self) self->OnContentDismissed(p);
  };
  offers().set_events(std::move(e));
}

void tapjoy_manager::on_destroy() {
  // A duplicate destroyed by awake() leaves here, so the first instance keeps its callbacks.
  if (instance != this) return;
  instance = nullptr;
  offers().set_events({});
}

void tapjoy_manager::OnConnected() {
  if (sawTapjoy) return;
  tapjoyPlacement1 = offers().create_placement("Lobby1");
  offers().request_content(tapjoyPlacement1);
  tapjoyPlacement2 = offers().create_placement("Lobby2");
  offers().request_content(tapjoyPlacement2);
}

void tapjoy_manager::OnContentReady(OfferPlacement p) {
  if (sawTapjoy) return;
  if (tapjoyPlacementN == 1 && p == tapjoyPlacement1) {
    sawTapjoy = true;
    offers().show_content(p);
  }
}

void tapjoy_manager::OnContentDismissed(OfferPlacement p) {
  // The second must be ready at this moment, since its own ready event never shows it.
  if (p == tapjoyPlacement1 && offers().is_content_ready(tapjoyPlacement2)) {
    offers().show_content(tapjoyPlacement2);
    tapjoyPlacementN = 2;
  }
}

}  // namespace unveil
