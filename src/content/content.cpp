#include "content/content.h"

#include "platform/resources.h"
#include "platform/scene.h"

namespace unveil {

void register_content(const ContentOptions& /*options*/) {
  scenes::register_scene("game", [] { create_object("game_root"); });
}

}  // namespace unveil
