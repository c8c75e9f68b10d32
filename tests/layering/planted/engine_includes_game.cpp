// An engine source that reaches up into the game: the build must refuse it.
#include "platform/scene.h"
#include "game/map.h"
