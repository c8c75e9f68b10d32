// The back key while a kit's overlay is open goes to the overlay, never to the game under it.
#include <functional>

#include "services/kits_fixture.h"
#include "services/service_manager.h"
#include "services/zelmarAppLovin.h"

namespace unveil::testing {
namespace {

TEST_F(KitsTest, TheBackKeyAnswersTheKitsOverlayAndNotTheGameUnderIt) {
  struct Case {
    const char* what;
    std::function<void()> open;
    // Takes the kits as an argument because each case builds a new set, and the check has to look
    // at the current one.
    std::function<bool(ServiceKits&)> still_open;
    // False for the interstitial: the key must leave it open and still not reach the main screen,
    // so being ignored by the overlay does not pass it on.
    bool closes;
  };
  const Case cases[] = {
      {"a rewarded advertisement closes early",
       [] { zelmarAppLovin::instance->showRewardAd("revive"); },
       [](ServiceKits& k) { return k.ads.showing(); }, true},
      {"an interstitial waits for its countdown",
       [] { zelmarAppLovin::instance->showInterstitialAd(); },
       [](ServiceKits& k) { return k.ads.showing(); }, false},
      {"the sign-in dialog cancels", [] { service_manager::instance->open_leaderboard_basic(); },
       [](ServiceKits& k) { return k.games.view() != DeviceGamesServices::View::none; }, true},
  };
  for (const Case& c : cases) {
    World::get().reset();
    make_kits(plain_network());
    load();
    // Leaves room for two answers of 0.5 s in a row, 1.0 s in all.
    run_seconds(1.2f);  // both advertisements loaded
    c.open();
    run_frames(1);
    ASSERT_TRUE(c.still_open(*kits)) << c.what;
    back();
    run_frames(1);
    EXPECT_EQ(c.still_open(*kits), !c.closes) << c.what;
    EXPECT_FALSE(ui_manager::isOpen("quit")) << c.what << ": the main screen's back key did not act";
    // Closing the rewarded advertisement early must not grant the revive it was opened for.
    EXPECT_EQ(g().revive_count, 0) << c.what;
  }
}

TEST_F(KitsTest, TheBackKeyClosesAnOfferCard) {
  load();
  kits->started();
  // Two latencies of 0.5 s and a margin, 1.1 s in all, before the first card is expected.
  run_seconds(static_cast<float>(2 * kLatency) + 0.1f);
  ASSERT_EQ(kits->offers.name_of(kits->offers.showing()), "Lobby1");
  back();
  run_frames(1);
  EXPECT_EQ(kits->offers.name_of(kits->offers.showing()), "Lobby2") << "the next card, as after a tap on close";
  back();
  run_frames(1);
  // The fixture allows two offers per launch, so after the second card showing() falls back to 0,
  // meaning none.
  EXPECT_EQ(kits->offers.showing(), 0u);
  EXPECT_FALSE(ui_manager::isOpen("quit"));
}

}  // namespace
}  // namespace unveil::testing
