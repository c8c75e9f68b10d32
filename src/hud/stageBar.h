#pragma once
// The sub-stage progress bar: two layouts, one for stages of 2 sub-stages and one for 3.
#include <cstdint>
#include <vector>

#include "platform/scene.h"
#include "platform/ui.h"

namespace unveil {

class stageBar : public Behaviour<stageBar> {
 public:
  static inline stageBar* instance = nullptr;
  Ref<Object> box2;  ///< the layout for 2 sub-stages (layout)
  Ref<Object> box3;  ///< the layout for 3 sub-stages (layout)
  /// The fill rectangles of box2 / box3, one per sub-stage in order (layout); anchored so that a
  /// width change grows the fill from its left end.
  std::vector<Ref<rect_transform>> ar_box2_bar;
  std::vector<Ref<rect_transform>> ar_box3_bar;

  /// Stores the number of sub-stages shown; 3 shows box3, anything else box2.
  void setup(int32_t _type);
  /// The number of sub-stages shown (2 until the first setup).
  int32_t shown_type() const { return type; }

  void awake() override;
  void on_destroy() override;
  /// Each frame: the done segments full, the current one as far as its blocks are popped, the
  /// later ones empty.
  void update() override;
  void remap_refs(const RefRemap& m) override {
    m(box2);
    m(box3);
    for (auto& r : ar_box2_bar) m(r);
    for (auto& r : ar_box3_bar) m(r);
  }

 private:
  int32_t type = 2;
  float box2_mx = 320;  ///< width of a full box2 fill, UI units
  float box3_mx = 263;  ///< width of a full box3 fill, UI units
};

}  // namespace unveil
