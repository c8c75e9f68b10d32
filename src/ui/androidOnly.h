#pragma once
// Objects of one mobile platform. The game is built for Android, and desktop and web builds act as
// Android: androidOnly objects stay, iosOnly objects are removed before the first frame (destroyed
// with bl_destroy, else deactivated). On iOS it is the other way round.
#include "platform/scene.h"

namespace unveil {

class androidOnly : public Behaviour<androidOnly> {
 public:
  bool bl_destroy = false;  ///< (layout)
  void start() override;
};

}  // namespace unveil
