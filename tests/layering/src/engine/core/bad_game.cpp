#include "engine/core/world.h"
#include "game/map.h"
#include <SDL.h>
