// The process-wide preferences store that the game's code reaches through prefs().
#include "engine/core/install.h"
#include "engine/core/installed.h"
#include "engine/store/memory_prefs.h"

namespace unveil {
namespace {
Installed<Prefs, MemoryPrefs> g_prefs;
}  // namespace

Prefs& prefs() { return g_prefs.get(); }
void install_prefs(Prefs* p) { g_prefs.install(p); }

}  // namespace unveil
