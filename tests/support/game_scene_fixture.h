#pragma once
// The real "game" scene, headless: a fresh world with seeded random numbers, an in-memory store,
// the Bullet backend and the game's content, driven frame by frame and through the same input
// queue a player uses. Every piece of state the game keeps outside the scene is put back first.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "collection/bt_statue.h"
#include "content/content.h"
#include "engine/core/install.h"
#include "engine/core/new_game.h"
#include "engine/core/world.h"
#include "engine/physics/bullet_world.h"
#include "engine/sdk/local_ads.h"
#include "engine/sdk/local_games_services.h"
#include "engine/store/memory_prefs.h"
#include "game/game.h"
#include "game/map.h"
#include "platform/clock.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/resources.h"
#include "player/pointer.h"
#include "sound/sound_manager.h"
#include "ui/androidEscapeBase.h"
#include "ui/ui_main.h"
#include "platform/ui.h"

namespace unveil::testing {

class GameSceneTest : public ::testing::Test {
 protected:
  static constexpr float kFrame = 1.0f / 60.0f;

  void SetUp() override {
    reset_game_state();
    install_prefs(&store);
    set_log_quiet(true);
    set_log_sink([this](LogLevel, std::string_view line) { log.emplace_back(line); });
    physics.install();
  }

  void TearDown() override {
    World::get().reset();
    set_log_sink({});
    set_log_quiet(false);
    install_prefs(nullptr);
  }

  /// Seeds, loads "game" and runs its first frame, which enters the main state.
  void load(uint64_t seed = 3) {
    random::seed(seed);
    register_content();
    scenes::load_scene_now("game");
    run_frames(1);
  }

  void run_frames(int n) {
    for (int i = 0; i < n; ++i) World::get().frame(kFrame);
  }
  void run_seconds(float s) { run_frames(static_cast<int>(s * 60.0f + 0.5f)); }

  int log_count(std::string_view line) const {
    int n = 0;
    for (const std::string& l : log)
      if (l == line) ++n;
    return n;
  }

  game& g() { return *game::instance; }
  map& tower() { return *map::instance; }

  /// Empties the current sub-stage and lets the watch act on the next frame.
  void clear_sub_stage() {
    g().cheatClear();
    run_frames(1);
  }
  /// From main: plays the stage through to clear.
  void play_to_clear() {
    g().setToGame();
    for (int i = 0; i < 4 && g().st_game() == game::en_game::game; ++i) clear_sub_stage();
  }

  /// Rebuilds the tower for the first sub-stage of `stage`, around statue `statue_number` when it
  /// is not 0 (typed into the main screen's developer field, as a developer would).
  void restage(int stage, int statue_number = 0) {
    type_statue(statue_number);
    g().bestStage(stage - 1);
    g().cheatNextStage();
  }

  void type_statue(int statue_number) {
    std::string text = statue_number ? std::to_string(statue_number) : "";
    if (!ui_main::instance) {
      Object* o = create_object("developer_main");
      o->add_component<ui_main>();
    }
    if (!ui_main::instance->if_cheatStatue) {
      Object* field = create_object("if_cheatStatue", ui_main::instance->object());
      ui_main::instance->if_cheatStatue = field->add_component<input_field>();
    }
    ui_main::instance->if_cheatStatue->set_text(text);
  }

  MemoryPrefs store;
  BulletPhysics physics;
  std::vector<std::string> log;
};

}  // namespace unveil::testing
