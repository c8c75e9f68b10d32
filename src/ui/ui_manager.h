#pragma once
// The screen registry: every screen is an object under the registry's node, named by a path of
// child names joined by "/" ("main", "game/over"). A screen is open exactly when its object is
// active; opening and closing switch only the object's own flag, synchronously.
#include <string_view>

#include "platform/scene.h"

namespace unveil {

class ui_manager : public Behaviour<ui_manager> {
 public:
  static inline ui_manager* instance = nullptr;
  /// The node paths are resolved from: the registry's own object.
  static inline Ref<Object> box_ui;

  static void open(std::string_view path) { control(path, true); }
  static void close(std::string_view path) { control(path, false); }
  /// Sets the screen's own active flag; its enable/disable steps run before this returns.
  static void control(std::string_view path, bool bl_active);
  /// Delivers the message `func` to the components of the screen's object.
  static void control_sendMessage(std::string_view path, std::string_view func);
  /// Delivers the message `func` to the screen's object and all its descendants.
  static void control_Broadcast(std::string_view path, std::string_view func);
  /// Active in the hierarchy: its own flag and every ancestor's are set.
  static bool isOpen(std::string_view path);
  static Object* getGbj(std::string_view path);

  /// Resolution shared by every operation: each segment (empty ones kept) names the first direct
  /// child of that name, inactive ones included. A segment that names no child is logged with the
  /// path and gives null; the operation then does nothing.
  static Object* resolve(std::string_view path);

  void awake() override;
  void on_destroy() override;
};

}  // namespace unveil
