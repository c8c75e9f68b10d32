#pragma once
// Layout helper: bursts the particle system on its object once, when the object starts.
#include "platform/render.h"
#include "platform/scene.h"

namespace unveil {

class emit_on_start : public Behaviour<emit_on_start> {
 public:
  int count = 30;
  void start() override {
    if (auto* pt = object()->get_component<particle_system>()) pt->emit(count);
  }
};

}  // namespace unveil
