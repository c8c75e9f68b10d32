#pragma once
// Glides its object vertically after a target, closing `speed` x frame time of the gap each frame.
#include "platform/scene.h"

namespace unveil {

class follow : public Behaviour<follow> {
 public:
  Ref<Object> target;
  float speed = 1;  ///< fraction of the vertical gap closed per second

  void update() override;
  void remap_refs(const RefRemap& m) override { m(target); }
};

}  // namespace unveil
