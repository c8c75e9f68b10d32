/*
 * Provides the haptics() access point and empties the default recorder between games.
 */
#include "engine/headless/headless_haptics.h"

#include "engine/core/install.h"
#include "engine/core/installed.h"
#include "platform/new_game.h"

namespace unveil {
namespace {
Installed<Haptics, HeadlessHaptics> g_haptics;
}

HeadlessHaptics& default_haptics() { return Installed<Haptics, HeadlessHaptics>::fallback(); }
Haptics& haptics() { return g_haptics.get(); }
void install_haptics(Haptics* h) { g_haptics.install(h); }

namespace {
// Initialising this constant registers the callback at program start. It clears the default
// recorder only, whichever backend is installed.
[[maybe_unused]] const bool kNewGame = on_new_game([] { default_haptics().clear(); });
}  // namespace

}  // namespace unveil
