#pragma once
// The sub-stage progress bar: two layouts, one for stages of 2 sub-stages and one for 3.
#include <cstdint>

#include "platform/scene.h"

namespace unveil {

class stageBar : public Behaviour<stageBar> {
 public:
  static inline stageBar* instance = nullptr;
  Ref<Object> box2;  ///< the layout for 2 sub-stages (layout)
  Ref<Object> box3;  ///< the layout for 3 sub-stages (layout)

  /// Stores the number of sub-stages shown; 3 shows box3, anything else box2.
  void setup(int32_t _type);
  /// The number of sub-stages shown (2 until the first setup).
  int32_t shown_type() const { return type; }

  void awake() override;
  void on_destroy() override;
  void remap_refs(const RefRemap& m) override {
    m(box2);
    m(box3);
  }

 private:
  int32_t type = 2;
};

}  // namespace unveil
