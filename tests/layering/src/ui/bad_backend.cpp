#include <SDL.h>
#include "game/game.h"
