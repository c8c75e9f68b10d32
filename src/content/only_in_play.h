#pragma once
// Layout helper: shows its object's renderer only while a run is being played (game state
// `game`). The blade's boost outlives the run into the cleared screen, where its rings would
// hang in the air without the blade.
#include "game/game.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace unveil {

class only_in_play : public Behaviour<only_in_play> {
 public:
  void update() override {
    bool playing = game::instance && game::instance->st_game() == game::en_game::game;
    if (auto* r = object()->get_component<mesh_renderer>()) r->set_enabled(playing);
  }
};

}  // namespace unveil
