#pragma once
// The game's own content for the service kits: its house advertisements and its offer cards,
// drawn from the game's shapes and colours (a statue on its plinth, the tower's rows).
#include <string_view>

#include "platform/ads.h"
#include "platform/scene.h"

namespace unveil::services_art {

/// Fills `area` (a full-screen rectangle) with house advertisement number `creative`.
void draw_house_ad(Object* area, AdKind kind, int creative);
/// Fills an offer card's face with the content of the placement `placement`.
void draw_offer_card(Object* face, std::string_view placement);

}  // namespace unveil::services_art
