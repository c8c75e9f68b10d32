#pragma once
// The offer SDK as the game sees it: it connects by its own settings, and placements made by name
// request content, report it ready, show it and report when the player dismissed it.
#include <cstdint>
#include <functional>
#include <string_view>

namespace unveil {

/// A placement made by create_placement; 0 is none. Placements compare by handle, not by name.
using OfferPlacement = uint32_t;

/// Delivered on the main thread between frames; any may be empty.
struct OfferEvents {
  std::function<void()> connected;
  std::function<void(OfferPlacement)> content_ready;
  std::function<void(OfferPlacement)> content_dismissed;
};

/// Main thread only.
class Offers {
 public:
  virtual ~Offers() = default;
  /// Replaces the subscription.
  virtual void set_events(OfferEvents events) = 0;
  /// A new handle for the placement `name` each call.
  virtual OfferPlacement create_placement(std::string_view name) = 0;
  /// Asks for the placement's content; content_ready follows when there is some.
  virtual void request_content(OfferPlacement p) = 0;
  virtual bool is_content_ready(OfferPlacement p) = 0;
  /// Shows the placement's ready content over the game; does nothing when none is ready.
  virtual void show_content(OfferPlacement p) = 0;
};

/// The installed SDK; an idle one (never connects) until the program installs another.
Offers& offers();

}  // namespace unveil
