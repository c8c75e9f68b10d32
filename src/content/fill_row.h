#pragma once
// Layout helper on a block's mesh (a child of the block's visual part, whose y scale the tower
// keeps at 1): stretches the mesh in y so the block fills its row, whatever the stage's row
// spacing (map::gapY, set before the tower builds a sub-stage), when the block is made and each
// time the tower places it again from its pool ("rearm").
#include "game/map.h"
#include "platform/scene.h"

namespace unveil {

class fill_row : public Behaviour<fill_row> {
 public:
  float mesh_height = 1;  ///< the mesh's own height, world units at scale 1
  float fill = 0.94f;     ///< share of the row the block covers; the rest is the seam between rows

  void awake() override { fit(); }
  bool on_message(std::string_view n) override {
    if (n != "rearm") return false;
    fit();
    return true;
  }

 private:
  void fit() {
    vec3 s = object()->local_scale();
    float h = mesh_height > 0 ? mesh_height : 1.0f;
    object()->set_local_scale({s.x, map::gapY * fill / h, s.z});
  }
};

}  // namespace unveil
