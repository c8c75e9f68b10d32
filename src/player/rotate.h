#pragma once
// Turns its object about its own axes at a constant rate.
#include "platform/scene.h"

namespace unveil {

class rotate : public Behaviour<rotate> {
 public:
  vec3 rot;         ///< per second, in hundreds of degrees, about own x, y, z
  float speed = 1;  ///< multiplier of rot

  void update() override;
};

}  // namespace unveil
