// A game source that reaches past platform/ into the engine: the build must refuse it.
#include "platform/scene.h"
#include "engine/core/world.h"
