#pragma once
// Starts the games-services kit's runtime when the scene that holds it is created (once per run).
#include "platform/scene.h"

namespace unveil {

class zelmar_easyMobile : public Behaviour<zelmar_easyMobile> {
 public:
  void awake() override;
};

}  // namespace unveil
