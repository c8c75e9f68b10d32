#include <SDL.h>
#include "engine/core/world.h"
