#pragma once
// The splash scene: the clip played full screen, then the game.
namespace unveil {

/// Resource path of the splash clip (assets/video/splash.ogv).
inline constexpr const char* kSplashClip = "video/splash";

void build_splash_scene();

}  // namespace unveil
