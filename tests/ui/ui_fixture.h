#pragma once
// The real game scene with its screens, driven through the input queue: taps on named controls,
// the back key, and look-ups of layout objects by name.
#include <string_view>

#include "engine/core/input_state.h"
#include "platform/ui.h"
#include "support/game_scene_fixture.h"
#include "ui/androidEscapeBase.h"
#include "ui/ui_manager.h"
#include "engine/ui/event_system.h"

namespace unveil::testing {

class ScreensTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    ui::reset_input();
  }

  /// The first object named `name` under `root`, depth first, inactive ones included.
  static Object* find_in(Object* root, std::string_view name) { return root ? root->find_descendant(name) : nullptr; }
  /// A control of a screen, by screen path and name.
  static Object* control(std::string_view screen, std::string_view name) {
    return find_in(ui_manager::getGbj(screen), name);
  }
  static vec2 centre(Object* o) { return o->get_component<rect_transform>()->screen_rect().center(); }

  /// Runs frames until the button `o` takes presses (it has been shown for its arm_seconds), at
  /// most 2 s of frames; true once it does.
  bool until_armed(Object* o) {
    button* b = o ? o->get_component<button>() : nullptr;
    for (int f = 0; b && f < 120 && !(o->active_in_hierarchy() && b->armed()); ++f) run_frames(1);
    return b && o->active_in_hierarchy() && b->armed();
  }

  /// A press and, a frame later, a release on the middle of `o`.
  void tap(Object* o) { tap_at(centre(o)); }
  void tap_at(vec2 p) {
    input::queue_pointer_down(0, p);
    run_frames(1);
    input::queue_pointer_up(0, p);
    run_frames(1);
  }
  void back() {
    input::queue_key_down(kKeyBack);
    run_frames(1);
  }
  /// A spot of the play area with no control under it.
  static vec2 open_field() { return {360, 700}; }
  static size_t stack_size() { return androidEscapeBase::ar_focus.size(); }
};

}  // namespace unveil::testing
