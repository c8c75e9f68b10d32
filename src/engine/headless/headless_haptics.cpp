#include "engine/headless/headless_haptics.h"

namespace unveil {
namespace {
Haptics* g_installed = nullptr;
}

HeadlessHaptics& default_haptics() {
  static HeadlessHaptics h;
  return h;
}

Haptics& haptics() { return g_installed ? *g_installed : default_haptics(); }

void install_haptics(Haptics* h) { g_installed = h; }

}  // namespace unveil
