// One call puts back every piece of state a game keeps outside its scene: after a game that moved
// all of them, reset_game_state() leaves what a fresh process starts with, and the next game's
// first haptic is let through at once.
#include "collection/bt_statue.h"
#include "collection/util.h"
#include "engine/core/install.h"
#include "engine/core/new_game.h"
#include "engine/headless/headless_haptics.h"
#include "localisation/localStr.h"
#include "sound/sound_manager.h"
#include "support/game_scene_fixture.h"
#include "ui/androidEscapeBase.h"

namespace unveil::testing {
namespace {

using NewGameTest = GameSceneTest;

TEST_F(NewGameTest, OneResetPutsBackEveryPieceAGameMoved) {
  store.set_int("lang", 5);  // Japanese: the language and its font are the game's too
  load(4);
  ASSERT_EQ(localStr::languageNum, 5);
  g().setToGame();
  run_frames(2);
  util::Vib(HapticRole::success);  // closes the haptic gate for a tenth of a second
  pointer::boost_cur(40);
  bt_statue::hasNew = true;
  sound_manager::ar_instance[0]->playOneShot("0");
  g().cheatNextStage();
  for (int i = 0; i < 4; ++i) clear_sub_stage();  // stage 5: three sub-stages, other measures
  ASSERT_NE(map::gapY, map::kGapY);
  ASSERT_FALSE(androidEscapeBase::ar_focus.empty());
  ASSERT_FALSE(sound_play_counts().empty());

  reset_game_state();
  struct Piece {
    const char* name;
    bool fresh;
  };
  const Piece pieces[] = {
      {"tower measures", map::gapY == map::kGapY && map::subGapY == 0 && map::sy == 0 && map::row == map::kRow},
      {"sub-stages", game::maxStageSub == game::kMaxStageSub},
      {"boost", pointer::boost_cur() == 0 && !pointer::boost_on()},
      {"back-key stack", androidEscapeBase::ar_focus.empty()},
      {"collection badge", !bt_statue::hasNew},
      {"sound counts", sound_play_counts().empty()},
      {"managers", !game::instance && !map::instance && !pointer::instance && !util::instance},
      {"haptics heard", default_haptics().played().empty()},
      {"language", localStr::languageNum == 0 && localStr::ar_str.empty() && !localStr::localFont},
  };
  for (const Piece& p : pieces) EXPECT_TRUE(p.fresh) << p.name;

  install_prefs(&store);
  physics.install();
  load(4);
  util::Vib(HapticRole::success);
  EXPECT_EQ(default_haptics().played().size(), 1u) << "the gate of the last game is open again at once";
}

}  // namespace
}  // namespace unveil::testing
