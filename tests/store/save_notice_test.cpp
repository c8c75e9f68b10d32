// A full disk in play: the score and stage on screen keep moving, the player is told once in
// their language, and once there is room again everything held in memory is saved and they are
// told that too.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "app/save_notice.h"
#include "engine/core/install.h"
#include "engine/store/sqlite_prefs.h"
#include "localisation/localStr.h"
#include "support/full_disk.h"
#include "support/game_scene_fixture.h"
#include "support/offscreen_shots.h"

namespace unveil::testing {
namespace {
namespace fs = std::filesystem;

class SaveNotice : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    std::string tmpl = (fs::temp_directory_path() / "unveil-notice-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    GameSceneTest::TearDown();
    shots_.close();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  /// Plays on: a cut of every block left, then frames until the sub-stage or the stage moves on.
  void clear_sub_stage() {
    game* g = game::instance;
    const int sub = g->stageSub, stage = g->playStage;
    if (g->st_game() == game::en_game::main) g->setToGame();
    g->cheatClear();
    for (int i = 0; i < 600 && g->stageSub == sub && g->playStage == stage && g->st_game() == game::en_game::game; ++i) run_frames(1);
    if (g->st_game() == game::en_game::clear) {
      g->setToMain();
      run_frames(1);
    }
  }
  fs::path dir_;
  OffscreenShots shots_;  // the picture of the strip, where a GL context can be had
};

TEST_F(SaveNotice, AFullDiskIsToldOnceAndEverythingIsSavedWhenThereIsRoom) {
  FullDisk disk;
  const bool drawn = shots_.open();
  const std::string path = (dir_ / "prefs.db").string();
  auto store = SqlitePrefs::open(path);
  ASSERT_TRUE(store->persistent());
  install_prefs(store.get());
  store->set_int("lang", 5);  // the player chose Japanese
  load();
  add_save_notice(store.get());
  run_frames(2);
  EXPECT_EQ(save_notice_shown(), "");

  disk.full = true;
  int told = 0;
  std::string seen;
  const int score0 = game::instance->bestScore();
  for (int i = 0; i < 6; ++i) {
    clear_sub_stage();
    if (save_notice_shown() != seen && !(seen = save_notice_shown()).empty()) ++told;
  }
  EXPECT_GT(disk.refused, 0) << "the file was asked to write";
  EXPECT_FALSE(store->saving());
  EXPECT_GT(game::instance->bestScore(), score0) << "the score on screen keeps moving";
  EXPECT_GT(game::instance->bestStage(), 1) << "and so does the stage";
  EXPECT_EQ(told, 1) << "told once";
  EXPECT_EQ(seen, "save_blocked");
  Object* strip = find_object("save_notice_strip");
  ASSERT_NE(strip, nullptr);
  Object* message = strip->find_child("band") ? strip->find_child("band")->find_child("message") : nullptr;
  ASSERT_NE(message, nullptr);
  EXPECT_EQ(message->get_component<text>()->get_text(), localStr::getStr("save_blocked"));
  EXPECT_NE(localStr::getStr("save_blocked").find("空き容量"), std::string::npos) << "in the player's language";
  if (drawn) shots_.shoot("save_notice.png");

  const int score = game::instance->bestScore(), stage = game::instance->bestStage();
  disk.full = false;
  clear_sub_stage();  // the next sub-stage tries the file again
  EXPECT_TRUE(store->saving());
  EXPECT_EQ(save_notice_shown(), "save_resumed");
  const int saved_score = game::instance->bestScore(), saved_stage = game::instance->bestStage();
  EXPECT_GE(saved_score, score);
  EXPECT_GE(saved_stage, stage);

  run_seconds(6);
  EXPECT_EQ(save_notice_shown(), "") << "the strip goes after a few seconds";
  install_prefs(nullptr);
  World::get().reset();
  store.reset();
  auto reread = SqlitePrefs::open(path);
  EXPECT_EQ(reread->get_int("bestScore"), saved_score);
  EXPECT_EQ(reread->get_int("bestStage", 1), saved_stage);
}

}  // namespace
}  // namespace unveil::testing
