// The games kit across launches and what the player earns there: a player signed in once is
// signed in again silently at every later start-up, the stored best reaches the board at sign-in
// (the board never says "no score" while the game shows a best), and the achievements unlock from
// what the player did, only while signed in.
#include <algorithm>
#include <filesystem>
#include <functional>
#include <vector>

#include "collection/util.h"
#include "services/achievements.h"
#include "services/kits_fixture.h"
#include "services/service_manager.h"
#include "support/temp_path.h"

namespace unveil::testing {
namespace {

namespace fs = std::filesystem;
using View = DeviceGamesServices::View;

class GamesLaunchTest : public KitsTest {
 protected:
  void SetUp() override {
    KitsTest::SetUp();
    dir_ = temp_path("games_launch");
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    KitsTest::TearDown();
    fs::remove_all(dir_);
  }
  /// A launch of the program over the same player's folder: a fresh world, kits whose games kit
  /// keeps its file in that folder, and the game scene.
  void launch(bool online = true) {
    World::get().reset();
    kits.reset();
    ServiceKitOptions o;
    o.network = plain_network();
    o.network.offline = !online;
    o.games_db_path = (dir_ / "games_kit.db").string();
    device.set_network_reachable(online);
    kits = std::make_unique<ServiceKits>(o);
    load();
  }
  DeviceGamesServices& kit() { return kits->games; }
  service_manager& sm() { return *service_manager::instance; }
  void settle() { run_seconds(static_cast<float>(kLatency) + 0.2f); }

  fs::path dir_;
};

TEST_F(GamesLaunchTest, ASignedInPlayerIsSignedInSilentlyAtLaterLaunchesAndTheBoardHasTheStoredBest) {
  launch();
  g().bestScore(635);  // the game holds a best before the player ever signs in
  settle();
  EXPECT_FALSE(kit().is_service_initialized()) << "nobody has signed in on this device yet";
  EXPECT_EQ(kit().view(), View::none) << "and nobody is asked until they open a view";
  sm().open_leaderboard_basic();
  run_frames(1);
  ASSERT_EQ(kit().view(), View::sign_in);
  kit().confirm_sign_in("Ada");
  settle();
  ASSERT_EQ(kit().view(), View::leaderboard);
  EXPECT_EQ(text_of(in_overlay(kit().overlay(), "best")), "Best 635") << "the stored best, reported at sign-in";
  kit().close_view();

  struct Case {
    const char* what;
    bool online;
    bool signed_in;
  };
  const Case cases[] = {{"a later launch", true, true}, {"a launch without a network", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g().bestScore(700);  // a better run, played while the kit was not there to hear of it
    launch(c.online);
    settle();
    EXPECT_EQ(kit().is_service_initialized(), c.signed_in);
    EXPECT_EQ(kit().view(), View::none) << "no dialog";
    if (c.signed_in) {
      EXPECT_EQ(kit().player(), "Ada");
      EXPECT_EQ(kit().db().best("Ada", "score"), 700) << "reported at the silent sign-in";
    }
  }
}

class AchievementsTest : public KitsTest {
 protected:
  void clear_stage() {
    play_to_clear();
    run_frames(2);
  }
};

TEST_F(AchievementsTest, AchievementsUnlockFromWhatThePlayerDidAndOnlyWhileSignedIn) {
  struct Case {
    const char* what;
    std::function<void()> play;
    std::vector<const char*> earned;
  };
  const Case cases[] = {
      {"a first clear", [this] { clear_stage(); }, {achievements::kFirstClear}},
      {"the tenth stage cleared",
       [this] {
         g().bestStage(10);
         clear_stage();
       },
       {achievements::kFirstClear, achievements::kTenStages}},
      {"one statue won in every colour",
       [this] {
         for (size_t v = 0; v < tower().ar_blockMat.size(); ++v) util::saveStatue(4, static_cast<int>(v));
         clear_stage();  // a clear looks at the collection
       },
       {achievements::kFirstClear, achievements::kEveryColour}},
      {"a boost",
       [this] {
         g().setToGame();
         run_frames(1);
         pointer::boost_cur(pointer::boost_max);
         run_frames(2);
       },
       {achievements::kBoost}},
  };
  for (bool signed_in : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (signed_in ? ", signed in" : ", signed out"));
      World::get().reset();
      store.delete_all();
      make_kits(plain_network());
      load();
      if (signed_in) {
        kits->games.init_service();
        kits->games.confirm_sign_in("Ada");
        run_seconds(static_cast<float>(kLatency) + 0.1f);
        ASSERT_TRUE(kits->games.is_service_initialized());
      }
      c.play();
      for (const auto& a : achievements::kAll) {
        const bool want = signed_in && std::find_if(c.earned.begin(), c.earned.end(), [&](const char* e) {
                                         return std::string_view(e) == a.name;
                                       }) != c.earned.end();
        EXPECT_EQ(kits->games.db().unlocked("Ada", a.name), want) << a.name;
      }
    }
  }
}

TEST_F(AchievementsTest, WhatWasEarnedBeforeSigningInUnlocksAtTheSignInAndTheViewShowsIt) {
  load();
  play_to_clear();
  run_frames(2);
  ASSERT_FALSE(kits->games.db().unlocked("Ada", achievements::kFirstClear));
  service_manager::instance->open_native_achievement();
  run_frames(1);
  kits->games.confirm_sign_in("Ada");
  run_seconds(static_cast<float>(kLatency) + 0.1f);
  ASSERT_EQ(kits->games.view(), DeviceGamesServices::View::achievements);
  EXPECT_TRUE(kits->games.db().unlocked("Ada", achievements::kFirstClear)) << "the stored stage, at sign-in";
  EXPECT_EQ(text_of(in_overlay(kits->games.overlay(), "summary")), "1 / 5");
  Object* sheet = in_overlay(kits->games.overlay(), "sheet");
  ASSERT_NE(sheet, nullptr);
  Object* first_row = nullptr;
  for (size_t i = 0; i < sheet->child_count() && !first_row; ++i)
    if (sheet->child(i)->name().rfind("ach_", 0) == 0) first_row = sheet->child(i);
  ASSERT_NE(first_row, nullptr);
  EXPECT_EQ(first_row->name(), std::string("ach_") + achievements::kFirstClear) << "earned ones come first";
}

}  // namespace
}  // namespace unveil::testing
