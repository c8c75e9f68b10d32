#pragma once
// Haptic feedback by role: the game asks for a haptic of a role and relies on nothing but it being
// played, or ignored where the device has none. The patterns behind the roles belong to the backend.
#include <cstddef>

namespace unveil {

enum class HapticRole { success, medium_impact };

/// Main thread only. A request never fails loudly: no device, no haptic.
class Haptics {
 public:
  virtual ~Haptics() = default;
  virtual void play(HapticRole role) = 0;
};

/// The installed backend; a HeadlessHaptics (which records requests) until the program installs another.
Haptics& haptics();

}  // namespace unveil
