#pragma once
// The in-game screen ("game"): pause and resume. Pausing stops the game's clock (time scale 0);
// only unPause starts it again.
#include "platform/scene.h"

namespace unveil {

class ui_game : public Behaviour<ui_game> {
 public:
  static inline ui_game* instance = nullptr;
  Ref<Object> gbj_pause;    ///< the pause overlay (layout)
  Ref<Object> gbj_unPause;  ///< the controls shown while not paused (layout)
  /// Set from pause until unPause; the blade skips its frame step meanwhile.
  bool isPause = false;

  /// Nothing during game over; otherwise time scale 0, overlay shown, controls hidden.
  void pause();
  /// Nothing during game over; otherwise time scale 1, overlay hidden, controls shown.
  void unPause();

  void awake() override;
  void on_destroy() override;
  /// Going to the background or coming back while the screen is open pauses the run.
  void on_application_pause(bool paused) override;
  bool on_message(std::string_view n) override;
  void remap_refs(const RefRemap& m) override {
    m(gbj_pause);
    m(gbj_unPause);
  }
};

}  // namespace unveil
