#pragma once
// Layout helper: draws its object's mesh only while another object (the blade's skin) is shown.
// The blade's halo stands beside the skin rather than under it, so hiding the blade at the clear
// would otherwise leave the halo hanging in front of the revealed statue.
#include "platform/render.h"
#include "platform/scene.h"

namespace unveil {

class shown_with : public Behaviour<shown_with> {
 public:
  Ref<Object> other;
  void update() override {
    bool shown = other && other->active_self();
    if (auto* r = object()->get_component<mesh_renderer>()) r->set_enabled(shown);
  }
  void remap_refs(const RefRemap& m) override { m(other); }
};

}  // namespace unveil
