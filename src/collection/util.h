#pragma once
// The game's static utility class, living on one component of the game scene.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/haptics.h"
#include "platform/scene.h"

namespace unveil {

class util : public Behaviour<util> {
 public:
  static inline util* instance = nullptr;

  // ---- Haptics and cool-down timers -------------------------------------------------------
  static inline float trampleVelocityY = -1;
  static inline int fullBallNum = 100;

  /// The in-game camera object (set in the layout).
  Ref<Object> cam_ingame;

  /// Asks for a haptic of `role` unless vibration is switched off or one was let through less than
  /// vibCoolTime seconds of game time ago. Dropped requests are not queued and leave the gate alone.
  static void Vib(HapticRole role);

  void awake() override;
  void on_destroy() override;
  /// Counts the cool-downs down by the scaled frame time, so they stand still while paused.
  void update() override;
  /// Opens both cool-down gates, as before any game.
  static void reset_timers() { popCoolTimer = vibCoolTimer = 0; }

 private:
  static inline float popCoolTimer = 0;
  static inline float popCoolTime = 0.02f;
  static inline float popMaxCoolTime = 0.1f;
  static inline float vibCoolTimer = 0;
  static inline float vibCoolTime = 0.1f;
  // ---- end of haptics and cool-down timers ------------------------------------------------

 public:
  // ---- Collection store -------------------------------------------------------------------
  // One text record per won statue under "statue<N>": the selected variant, then the won variants
  // ascending, joined by ",". The store is read and written at every call; nothing is cached.

  /// The store's key of a statue's collection record: "statue" and the statue number.
  static std::string statue_key(int statueNum);
  /// Records a win of statue `statueNum` in variant `texNum`. A first win (or a record that yields
  /// no numbers, which counts as never won) stores "t,t" and raises bt_statue::hasNew; a new
  /// variant becomes the selected one; a variant already in the record changes nothing.
  static void saveStatue(int statueNum, int texNum);
  /// The record's numbers in stored order, pieces that do not parse skipped; none when the statue
  /// has no record or its record yields no numbers.
  static std::optional<std::vector<int>> loadStatue(int statueNum);
  /// Sets the selected variant of a won statue; a statue never won stores nothing.
  static void saveStatueSelection(int statueNum, int texNum);
  // ---- end of collection store ------------------------------------------------------------

  // ---- Display utilities of the collection screen -----------------------------------------
  /// Puts `tr` and its whole subtree, in child order, on the render layer named `layerName`.
  static void setLayerAllChild(Object* tr, std::string_view layerName);
  /// Switches the game world's camera (cam_ingame) on or off.
  static void setIngameCam(bool bl);
};

}  // namespace unveil
