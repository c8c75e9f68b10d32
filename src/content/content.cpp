#include "content/content.h"

#include "content/sound_layout.h"
#include "platform/resources.h"
#include "platform/scene.h"

namespace unveil {
namespace {
// The game scene, in creation order: the managers first, so every later component finds them.
void build_game_scene() {
  build_sound_layout();
}
}  // namespace

void register_content(const ContentOptions& /*options*/) {
  scenes::register_scene("game", build_game_scene);
}

}  // namespace unveil
