// The process-wide preferences store that the game's code reaches through prefs().
#include "engine/store/memory_prefs.h"

namespace unveil {
namespace {
Prefs* g_installed = nullptr;

Prefs& fallback_store() {
  static MemoryPrefs store;
  return store;
}
}  // namespace

Prefs& prefs() { return g_installed ? *g_installed : fallback_store(); }

void install_prefs(Prefs* p) { g_installed = p; }

}  // namespace unveil
