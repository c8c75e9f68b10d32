#pragma once
// See androidOnly.h: removed before the first frame everywhere but on iOS.
#include "platform/scene.h"

namespace unveil {

class iosOnly : public Behaviour<iosOnly> {
 public:
  bool bl_destroy = false;  ///< (layout)
  void start() override;
};

}  // namespace unveil
