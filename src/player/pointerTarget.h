#pragma once
// The aim marker: a flat marker on the tower's axis at the blade's height, sized to the width of
// the row the blade aims at. Shown on the main and in-game screens only.
#include "platform/scene.h"

namespace unveil {

class pointerTarget : public Behaviour<pointerTarget> {
 public:
  Ref<Object> sr;  ///< the marker's sprite object; nothing reads it
  float sz = 0;    ///< world z when created; nothing reads it
  float rz = 2;    ///< marker size per unit of the aimed row's width factor
  Ref<Object> skin;
  Ref<Object> skin2;

  void awake() override;
  void update() override;
  void remap_refs(const RefRemap& m) override;
};

}  // namespace unveil
