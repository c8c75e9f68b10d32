/*
 * Plays each haptic role as one short rumble pulse. The constructor picks a single output and
 * keeps it open for the object's life: a haptic device first, a game controller only if no haptic
 * device can rumble. play() then maps the role to a pulse and sends it there, or does nothing when
 * neither was found.
 */
#include "engine/device/sdl_haptics.h"

#include <SDL.h>

#include <string>

#include "platform/log.h"

namespace unveil {
namespace {
struct Pulse {
  float strength;  // 0..1
  Uint32 ms;
};

// A confirmation is a softer, longer buzz than the tick of a cut.
Pulse pulse_for(HapticRole role) {
  switch (role) {
    case HapticRole::success: return {0.45f, 90};
    case HapticRole::medium_impact: return {0.6f, 25};
  }
  return {0.5f, 30};
}
}  // namespace

SdlHaptics::SdlHaptics() {
  if (SDL_InitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER) != 0) {
    log_warning_once(std::string("haptics: SDL haptic subsystem unavailable: ") + SDL_GetError());
    return;
  }
  // Set only once the init has succeeded, so the destructor never quits subsystems this object did
  // not start.
  inited_ = true;
  for (int i = 0; i < SDL_NumHaptics() && !haptic_; ++i) {
    SDL_Haptic* h = SDL_HapticOpen(i);
    if (!h) continue;
    if (SDL_HapticRumbleSupported(h) == SDL_TRUE && SDL_HapticRumbleInit(h) == 0) haptic_ = h;
    else SDL_HapticClose(h);
  }
  for (int i = 0; i < SDL_NumJoysticks() && !haptic_ && !pad_; ++i) {
    if (!SDL_IsGameController(i)) continue;
    SDL_GameController* c = SDL_GameControllerOpen(i);
    if (!c) continue;
    if (SDL_GameControllerHasRumble(c) == SDL_TRUE) pad_ = c;
    else SDL_GameControllerClose(c);
  }
  if (!has_device()) log_info("haptics: no rumble device; haptics are off");
}

SdlHaptics::~SdlHaptics() {
  // The devices are closed before their subsystems are shut down.
  if (haptic_) SDL_HapticClose(haptic_);
  if (pad_) SDL_GameControllerClose(pad_);
  if (inited_) SDL_QuitSubSystem(SDL_INIT_HAPTIC | SDL_INIT_GAMECONTROLLER);
}

void SdlHaptics::play(HapticRole role) {
  Pulse p = pulse_for(role);
  if (haptic_) {
    SDL_HapticRumblePlay(haptic_, p.strength, p.ms);
  } else if (pad_) {
    // Scales 0..1 to the controller's 16-bit motor range: 0.45 becomes 29490 of 65535, sent to
    // both motors.
    auto level = static_cast<Uint16>(p.strength * 0xffff);
    SDL_GameControllerRumble(pad_, level, level, p.ms);
  }
}

}  // namespace unveil
