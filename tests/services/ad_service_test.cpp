// The ad service's lifetime and its interstitial call; the score report's sign-in gate.
#include "services/service_manager.h"
#include "services/zelmarAppLovin.h"
#include "support/game_scene_fixture.h"

namespace unveil::testing {
namespace {

class AdServiceTest : public GameSceneTest {};

TEST_F(AdServiceTest, AReloadKeepsTheFirstServiceAndTheCopyRemovesItself) {
  load();
  zelmarAppLovin* first = zelmarAppLovin::instance;
  ASSERT_NE(first, nullptr);
  first->retryAttempt_i = 3;
  g().resetAll();
  run_frames(2);
  EXPECT_EQ(zelmarAppLovin::instance, first);
  EXPECT_EQ(zelmarAppLovin::instance->retryAttempt_i, 3);
  int services = 0;
  for (Object* root : scene_roots()) services += root->get_component<zelmarAppLovin>() != nullptr;
  EXPECT_EQ(services, 1);
}

TEST_F(AdServiceTest, EveryInterstitialRequestIsLoggedAndOnlyALoadedOneIsShown) {
  load();
  zelmarAppLovin& ads_service = *zelmarAppLovin::instance;
  ads_service.showInterstitialAd();
  ads_service.showInterstitialAd();
  EXPECT_EQ(log_count("show interstitial ad"), 2);
  EXPECT_EQ(default_ads().shown(ads_service.interstitialAdUnitId), 0);
  default_ads().load_local(ads_service.interstitialAdUnitId);
  ads_service.showInterstitialAd();
  ads_service.showInterstitialAd();
  EXPECT_EQ(default_ads().shown(ads_service.interstitialAdUnitId), 1);
}

TEST_F(AdServiceTest, TheScoreReportSendsTheStoredBestScoreOnlyWhenSignedIn) {
  load();
  g().bestScore(41);
  service_manager::instance->reportScore_clear();
  EXPECT_TRUE(default_games_services().reported().empty());
  default_games_services().sign_in();
  service_manager::instance->reportScore_clear();
  ASSERT_EQ(default_games_services().reported().size(), 1u);
  EXPECT_EQ(default_games_services().reported()[0].score, 41);
}

}  // namespace
}  // namespace unveil::testing
