#pragma once
// A short camera shake for the moments that should land with weight: a trap cut and the start of
// the boost. Off while the player's "reduced motion" setting is on (stored under
// "option_reduceMotion", 1 on, 0 or absent off), for players whom screen motion makes unwell.
//
// The shake is an offset laid over the camera's own placement and taken off again the next frame,
// so whatever else places the camera keeps doing so. It runs on scaled time: the pause holds it.
#include "platform/math.h"
#include "platform/scene.h"

namespace unveil {

class cam_shake : public Behaviour<cam_shake> {
 public:
  static inline cam_shake* instance = nullptr;

  /// Camera offset at full strength, world units.
  float amplitude = 0.09f;
  /// Strength lost per second.
  float decay = 3.2f;

  static bool option_reduceMotion();
  static void option_reduceMotion(bool v);
  /// Adds `strength` (0..1) to the running shake; nothing under reduced motion.
  static void kick(float strength);

  /// The offset laid over the camera this frame.
  vec3 offset() const { return applied_; }
  float strength() const { return trauma_; }

  void awake() override;
  void on_destroy() override;
  void update() override;

 private:
  float trauma_ = 0;
  float t_ = 0;
  vec3 applied_{};
};

}  // namespace unveil
