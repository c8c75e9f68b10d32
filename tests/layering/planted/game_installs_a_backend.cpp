// A game source that picks a backend itself: platform/ gives it the service (prefs()) but not the
// program's side (engine/core/install.h), so the build must refuse it.
#include "platform/prefs.h"

namespace unveil {
void breach() { install_prefs(nullptr); }
}  // namespace unveil
