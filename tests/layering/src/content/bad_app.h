#pragma once
#include "app/runtime.h"
#include "game/map.h"
