#include "content/content.h"

#include "content/local_layout.h"
#include "content/player_layout.h"
#include "content/sound_layout.h"
#include "content/splash_layout.h"
#include "content/stage_layout.h"
#include "content/tower_layout.h"
#include "content/ui_layout.h"
#include "platform/resources.h"
#include "platform/scene.h"

namespace unveil {
namespace {
// The game scene, in creation order: the managers first, so every later component finds them.
void build_game_scene() {
  build_local_layout();
  build_sound_layout();
  build_stage_layout();
  build_tower_scene();
  build_ui_layout();
  build_player_layout();
}
}  // namespace

void register_content(const ContentOptions& options) {
  register_ui_layout(options);
  register_tower_templates();
  scenes::register_scene("splash", build_splash_scene);
  scenes::register_scene("game", build_game_scene);
}

}  // namespace unveil
