#pragma once
// A timed effect: removes its own object destroyTime seconds of game time after it starts.
#include "platform/clock.h"
#include "platform/scene.h"

namespace unveil {

class ef : public Behaviour<ef> {
 public:
  bool timeDestroy = true;
  /// Seconds on the scaled clock, so the wait stands still while the game is paused.
  float destroyTime = 1;

  /// Destroys the effect's object at once (for a control or animation event of the template).
  void kill();

  void start() override;
  bool on_message(std::string_view n) override;

 private:
  Sequence co_destroy();
};

}  // namespace unveil
