#include "startup/splash_main.h"

#include "platform/log.h"
#include "platform/resources.h"

namespace unveil {

void splash_main::awake() {
  if (splash1) splash1->set_active(false);
}

void splash_main::start() {
  if (!vp) {
    log_error("splash: no video player in the layout; loading the game");
    bl_flag = true;
    scenes::load_scene("game");
    return;
  }
  vp->clip = clip_android;
  vp->play();
  if (vp->failed()) {
    // Nothing to show: go straight on (the player has logged why).
    bl_flag = true;
    scenes::load_scene("game");
  }
}

void splash_main::update() {
  if (bl_flag || !vp) return;
  const double length = vp->length();
  prevTime = vp->time();
  if (vp->time() >= length - kEndNear) {
    end_reached();
    return;
  }
  // Read once more: the player's clock does not move within a frame, so this compare is equal
  // today and kept on purpose; a player whose clock runs on its own thread would stop here.
  if (vp->time() != prevTime) return;
  if (vp->time() >= length - kEndFar) {
    end_reached();
    return;
  }
  // Stalled or never started: the time has not moved for kStallSeconds of real time.
  if (prevTime != stall_time_) {
    stall_time_ = prevTime;
    stall_seconds_ = 0;
  } else if ((stall_seconds_ += time::unscaled_delta_time()) >= kStallSeconds) {
    log_warning("splash: playback stalled at " + std::to_string(prevTime) + " s; loading the game");
    bl_flag = true;
    scenes::load_scene("game");
  }
}

void splash_main::end_reached() {
  bl_flag = true;
  log_info("video end");
  scenes::load_scene("game");
  start_sequence(co_splash1());
}

Sequence splash_main::co_splash1() {
  co_await wait_seconds{1.4f};
  scenes::load_scene("game");
}

}  // namespace unveil
