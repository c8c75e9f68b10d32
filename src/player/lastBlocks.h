#pragma once
// The last-blocks marker: once kShowAt or fewer blocks are left in the sub-stage, a glowing ring
// stands round the tower at every row that still holds blocks, so the last few (often behind the
// statue) are found in a moment instead of hunted while health drains.
#include <vector>

#include "platform/scene.h"

namespace unveil {

class lastBlocks : public Behaviour<lastBlocks> {
 public:
  static inline lastBlocks* instance = nullptr;
  static constexpr int kShowAt = 8;
  /// One ring per row of a sub-stage, top row first (layout).
  std::vector<Ref<Object>> ar_ring;
  /// Horizontal size of a ring per unit of its row's width factor (as the aim marker's).
  float rz = 2;

  /// Whether row `r` of the current sub-stage is marked this frame.
  bool marks(int r) const;
  void awake() override { instance = this; }
  void on_destroy() override {
    if (instance == this) instance = nullptr;
  }
  void update() override;
  void remap_refs(const RefRemap& m) override {
    for (auto& r : ar_ring) m(r);
  }

 private:
  float t_ = 0;
};

}  // namespace unveil
