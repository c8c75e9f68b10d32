#pragma once
// The tutorial guide: stays on the vertical axis through the origin at its target's height, and is
// shown exactly while the blade's skin is.
#include "platform/scene.h"

namespace unveil {

class guide : public Behaviour<guide> {
 public:
  /// The scene's guide, for the first-run lesson that points at it.
  static inline guide* instance = nullptr;
  Ref<Object> target;
  Ref<Object> skin;
  Ref<Object> pointerSkin;  ///< whose own active flag the guide copies

  void awake() override { instance = this; }
  void on_destroy() override {
    if (instance == this) instance = nullptr;
  }
  void update() override;
  void remap_refs(const RefRemap& m) override;
};

}  // namespace unveil
