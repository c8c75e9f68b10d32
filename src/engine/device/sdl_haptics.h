#pragma once
// Haptics on the desktop: a short SDL rumble on the first haptic device (a pad, a phone's vibrator
// under SDL), or on the first game controller that can rumble; nothing where there is neither.
#include "platform/haptics.h"

struct _SDL_Haptic;
struct _SDL_GameController;

namespace unveil {

class SdlHaptics final : public Haptics {
 public:
  /// Opens SDL's haptic subsystem and the first device that can rumble; logs once when there is none.
  SdlHaptics();
  ~SdlHaptics() override;
  SdlHaptics(const SdlHaptics&) = delete;
  SdlHaptics& operator=(const SdlHaptics&) = delete;

  void play(HapticRole role) override;
  bool has_device() const { return haptic_ != nullptr || pad_ != nullptr; }

 private:
  _SDL_Haptic* haptic_ = nullptr;
  _SDL_GameController* pad_ = nullptr;
  bool inited_ = false;
};

}  // namespace unveil
