#pragma once
// An empty component some layout objects carry; it does nothing.
#include "platform/scene.h"

namespace unveil {

class NewBehaviourScript : public Behaviour<NewBehaviourScript> {};

}  // namespace unveil
