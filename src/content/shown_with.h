#pragma once
// Layout helper: shows its object's renderer only while `target` is active in the hierarchy. The
// blade's halo goes with the blade's skin, which the clear hides, so that it never hangs in the air
// on the cleared screen.
#include "platform/render.h"
#include "platform/scene.h"

namespace unveil {

class shown_with : public Behaviour<shown_with> {
 public:
  Ref<Object> target;  ///< (layout)
  void update() override {
    if (auto* r = object()->get_component<mesh_renderer>()) r->set_enabled(target && target->active_in_hierarchy());
  }
  void remap_refs(const RefRemap& m) override { m(target); }
};

}  // namespace unveil
