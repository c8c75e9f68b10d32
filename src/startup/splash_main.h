#pragma once
// The splash scene's logic: plays the splash clip and loads the game scene once the clip has
// (nearly) reached its end. Times are seconds as doubles, read from the player every frame.
#include "platform/clock.h"
#include "platform/scene.h"
#include "platform/video.h"

namespace unveil {

class splash_main : public Behaviour<splash_main> {
 public:
  VideoClip clip_android;  ///< layout: the clip played here
  VideoClip clip_ios;      ///< layout: the clip of the other phone platform, not played here
  Ref<video_player> vp;    ///< layout
  bool bl_flag = false;    ///< the end was detected; the check does nothing from then on
  double prevTime = 0;
  Ref<Object> splash1;     ///< layout: hidden at creation

  /// The end thresholds: single-precision 0.1 and 0.3 taken as doubles.
  static constexpr double kEndNear = static_cast<double>(0.1f);
  static constexpr double kEndFar = static_cast<double>(0.3f);
  /// Playback that has not moved for this many real seconds (or never started) has stalled:
  /// the game loads anyway, so a broken clip never holds a player on the splash.
  static constexpr float kStallSeconds = 3.0f;

  void awake() override;
  void start() override;
  void update() override;
  void remap_refs(const RefRemap& m) override {
    m(vp);
    m(splash1);
  }

 private:
  void end_reached();
  Sequence co_splash1();

  double stall_time_ = -1;  // the playback time last seen moving
  float stall_seconds_ = 0;
};

}  // namespace unveil
