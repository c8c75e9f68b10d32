#pragma once
// Haptics without hardware: every request is recorded, in order, for tests to read.
#include <vector>

#include "platform/haptics.h"

namespace unveil {

class HeadlessHaptics final : public Haptics {
 public:
  void play(HapticRole role) override { played_.push_back(role); }
  const std::vector<HapticRole>& played() const { return played_; }
  void clear() { played_.clear(); }

 private:
  std::vector<HapticRole> played_;
};

/// The default backend that haptics() returns when none is installed.
HeadlessHaptics& default_haptics();

}  // namespace unveil
