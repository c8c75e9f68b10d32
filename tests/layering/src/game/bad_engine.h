#include "platform/scene.h"
#include "engine/core/world.h"
#include "ui/ui_manager.h"
#include <vector>
