#pragma once
// The button that opens the collection screen, with its new-item badge.
#include "platform/scene.h"

namespace unveil {

class bt_statue : public Behaviour<bt_statue> {
 public:
  /// A statue was won for the first time since the collection screen was last opened. Memory only:
  /// false at start, raised by util::saveStatue, cleared when the collection screen opens.
  static inline bool hasNew = false;
  /// The badge (layout).
  Ref<Object> gbj_new;

  /// Shows the badge exactly while hasNew is set.
  void update() override;
  void remap_refs(const RefRemap& m) override { m(gbj_new); }
};

}  // namespace unveil
