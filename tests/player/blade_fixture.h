#pragma once
// The blade on the real game scene: a run started, a finger driven through the input queue, the
// sounds and haptics recorded, and contacts handed to the blade as the physics step hands them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/input_state.h"
#include "engine/core/install.h"
#include "engine/headless/headless_audio.h"
#include "engine/headless/headless_haptics.h"
#include "game/box.h"
#include "platform/audio.h"
#include "platform/input.h"
#include "platform/physics.h"
#include "player/pointer.h"
#include "support/game_scene_fixture.h"
#include "ui/ui_manager.h"

namespace unveil::testing {

class BladeTest : public GameSceneTest {
 protected:
  static constexpr vec2 kPlay{360, 640};  // a spot of the play area with no control over it

  void SetUp() override {
    GameSceneTest::SetUp();
    install_audio(&audio);
  }
  void TearDown() override {
    GameSceneTest::TearDown();
    install_audio(nullptr);
  }

  /// Loads the scene and starts a run, as the press on the main screen would.
  void start_run(uint64_t seed = 3) {
    load(seed);
    g().setToGame();
    run_frames(1);
    audio_mark = audio.records().size();
    default_haptics().clear();
  }

  pointer& p() { return *pointer::instance; }
  Object& blade() { return *pointer::instance->object(); }

  void down(vec2 at = kPlay) { finger = at; input::queue_pointer_down(0, at); run_frames(1); }
  void drag(float dx, float dy, float dt = kFrame) {
    finger = finger + vec2{dx, dy};
    input::queue_pointer_move(0, finger);
    World::get().frame(dt);
  }
  void up() { input::queue_pointer_up(0, finger); run_frames(1); }

  /// The collision part of the first block of `type` still standing, skipping the first `skip`.
  Collider* block(box::en_type type, int skip = 0) {
    map& m = tower();
    for (size_t i = 0; i < m.ar_obj.size(); ++i) {
      if (!m.ar_objExist[i] || m.ar_boxType[i] != type) continue;
      if (skip-- > 0) continue;
      Object* root = m.ar_obj[i].get();
      for (size_t k = 0; k < root->child_count(); ++k)
        if (auto* c = root->child(k)->get_component<BoxCollider>()) return c;
    }
    return nullptr;
  }
  int standing(box::en_type type) {
    int n = 0;
    for (size_t i = 0; i < tower().ar_obj.size(); ++i) n += tower().ar_objExist[i] && tower().ar_boxType[i] == type;
    return n;
  }

  /// Sound names played since the run started, in order.
  std::vector<std::string> sounds() const {
    std::vector<std::string> out;
    for (size_t i = audio_mark; i < audio.records().size(); ++i)
      if (audio.records()[i].kind == AudioRecord::Kind::one_shot) out.push_back(audio.records()[i].clip);
    return out;
  }

  HeadlessAudio audio;
  size_t audio_mark = 0;
  vec2 finger = kPlay;
};

}  // namespace unveil::testing
