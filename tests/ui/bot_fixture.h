#pragma once
// The screens of the real game scene with the scripted player at hand: it plays while `playing`
// is set, and two helpers take the run from it (lift every finger; or hold one still, so health
// drains and the run ends).
#include "app/autoplay.h"
#include "engine/core/input_state.h"
#include "platform/input.h"
#include "player/pointer.h"
#include "ui/ui_fixture.h"

namespace unveil::testing {

class BotScreensTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    hook_ = World::get().hooks().before_frame.add([this] {
      if (playing) player.step();
    });
  }
  void TearDown() override {
    World::get().hooks().before_frame.remove(hook_);
    ScreensTest::TearDown();
  }
  /// Lifts every finger the scripted player holds and stops it.
  void stop_playing() {
    playing = false;
    for (const Touch& t : input::touches()) input::queue_pointer_up(t.finger_id, t.position);
    run_frames(2);
  }
  /// Stops the scripted player and holds a finger still on the play area, the blade in the middle:
  /// health drains and the run ends.
  void hold_idle() {
    stop_playing();
    Object& blade = *pointer::instance->object();
    blade.set_position({0, blade.position().y, blade.position().z});  // where the tower stands still
    input::queue_pointer_down(0, open_field());
    run_frames(1);
  }
  /// Runs frames until `done` holds or `seconds` have passed; false on time out.
  template <class F>
  bool run_until(F done, float seconds) {
    for (int f = 0; f < static_cast<int>(seconds * 60) && !done(); ++f) run_frames(1);
    return done();
  }

  Autoplayer player;
  bool playing = false;

 private:
  HookSlot<>::Id hook_ = 0;
};

}  // namespace unveil::testing
