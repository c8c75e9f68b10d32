#pragma once
// Layout helper on the plinth under the tower (a child of the tower): keeps the plinth's top just
// under the stage's lowest row, which moves with the row spacing and the number of sub-stages,
// and gives it the stone of the stage's texture variant.
#include <vector>

#include "platform/render.h"
#include "platform/scene.h"

namespace unveil {

class tower_base : public Behaviour<tower_base> {
 public:
  Ref<mesh_renderer> mr;
  std::vector<color> stone;  ///< by variant
  float clearance = 0.04f;   ///< world units between the lowest row's foot and the plinth

  void start() override { update(); }
  void update() override;
  void remap_refs(const RefRemap& m) override { m(mr); }

 private:
  int shown_ = -1;
};

}  // namespace unveil
