#pragma once
// What the local kits draw with: full-screen overlays on their own canvas above the game (they
// survive scene loads, as a platform's activity would), in the kits' own plain system look, and
// a host object that gives the kits a tick every frame. Built on the UI toolkit only.
#include <functional>
#include <string>
#include <string_view>

#include "platform/scene.h"
#include "platform/ui.h"
#include "platform/ui_place.h"

namespace unveil::sdk_ui {

inline constexpr color kScrim{0.02f, 0.02f, 0.05f, 0.92f};
inline constexpr color kSheet = color::hex(0xfafafc);
inline constexpr color kSheetInk = color::hex(0x202124);
inline constexpr color kSheetInkSoft = color::hex(0x5f6368);
inline constexpr color kSystemBlue = color::hex(0x1a73e8);
inline constexpr color kRowTint = color::hex(0xeef1f6);
inline constexpr color kOnDark = color::hex(0xffffff);

using ui_place::Place;
using ui_place::at;
using ui_place::fill;
using ui_place::top_band;
using ui_place::bottom_band;
using ui_place::node;
using ui_place::paint;

/// A new root that survives scene loads: a canvas drawn over the game's (sort order
/// `sort_order`), stretched over the screen, with a full-screen backdrop of `backdrop` that takes
/// every touch, so nothing reaches the game below while it is open.
Object* overlay(std::string_view name, int sort_order, color backdrop);
/// Hides and destroys the overlay `o` names, if any, and empties `o`.
void close_overlay(Ref<Object>& o);
text* label(Object* parent, std::string_view name, const Place& p, std::string_view s, float size, color c,
            bool bold = false, text::align a = text::align::middle_center);
/// A rounded button with a caption (or an icon glyph when `glyph` is set and caption empty).
button* push_button(Object* parent, std::string_view name, const Place& p, std::string_view caption, color face,
                    color ink, std::function<void()> on_click, const char* glyph = nullptr);

/// The kits' texts come from the game's string table (set by the program); without one, the code
/// itself shows. "{n}" in a text is replaced by `n`.
void set_texts(std::function<std::string(std::string_view code)> lookup);
/// What every label the kits make is given when made (set by the program: the current language's
/// font, so each script draws in its own face); without a hook, the kits' own face.
void set_label_hook(std::function<void(text* label)> hook);
std::string tr(std::string_view code);
std::string tr(std::string_view code, long long n);

/// What the back key does while the overlay `root` is open: the program routes the key there (and
/// not to the game under it) through the hook it sets; without a hook, nothing.
void on_back(Object* root, std::function<void()> action);
void set_back_hook(std::function<void(Object* root, std::function<void()> action)> hook);

/// The kits' overlay on the screen that draws over every other (its root), or null.
Object* top_overlay();
/// The control that closes `overlay` as a player would ("bt_close", else "bt_cancel"), once it
/// shows; null while it does not (an interstitial's countdown).
Object* close_control(Object* overlay);

/// Gives `fn` the real (unscaled) seconds of every frame, from a host object that survives scene
/// loads (made when first needed). Returns a token for remove_ticker.
int add_ticker(std::function<void(float real_seconds)> fn);
void remove_ticker(int token);
/// Makes the host object if the world has none (a world reset destroys it).
void ensure_host();

/// Stops the game's clock and sound while a kit's full-screen content shows, as a platform does
/// when its activity covers the game; `hold(false)` puts back what was there before.
class GameHold {
 public:
  void hold(bool on);
  bool held() const { return held_; }

 private:
  bool held_ = false;
  float time_scale_ = 1;
  bool audio_paused_ = false;
};

}  // namespace unveil::sdk_ui
