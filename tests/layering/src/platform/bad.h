#pragma once
#include "platform/math.h"
#include "engine/store/memory_prefs.h"
