#pragma once
// A veil: the band that stands where a row of a later sub-stage will be built.
#include "platform/render.h"
#include "platform/scene.h"

namespace unveil {

class veil : public Behaviour<veil> {
 public:
  Ref<mesh_renderer> mr;  ///< takes the stage's veil material (template)
  void remap_refs(const RefRemap& m) override { m(mr); }
};

}  // namespace unveil
