// The offer placements: tapjoy_manager against a scripted offer SDK for every order of events,
// and the local kit's cards over the game, closed by mouse and by finger, once per run.
#include <algorithm>
#include <map>

#include "services/kits_fixture.h"
#include "services/tapjoy_manager.h"
#include "engine/core/install.h"

namespace unveil::testing {
namespace {

/// An offer SDK whose events the test raises; it records what the manager asks of it.
class ScriptedOffers final : public Offers {
 public:
  void set_events(OfferEvents e) override { events = std::move(e); }
  // Handles count up from 1, so 0 can mean no placement. Asking twice for one name gives two
  // handles, and the older entry stays in `names`.
  OfferPlacement create_placement(std::string_view name) override {
    names[++next] = std::string(name);
    return next;
  }
  void request_content(OfferPlacement p) override { requested.push_back(p); }
  bool is_content_ready(OfferPlacement p) override { return std::count(ready.begin(), ready.end(), p) > 0; }
  void show_content(OfferPlacement p) override {
    if (is_content_ready(p)) shown.push_back(names[p]);
  }
  /// The newest handle made for `name`.
  OfferPlacement latest(const std::string& name) const {
    OfferPlacement h = 0;
    // The map runs in rising handle order, so the last match is the newest: with Lobby1 made as 1
    // and again as 3, this gives 3. A name not made yet gives 0.
    for (const auto& [id, n] : names)
      if (n == name) h = id;
    return h;
  }

  OfferEvents events;
  std::map<OfferPlacement, std::string> names;
  // The test alone fills `ready`; a request is recorded but does not make content ready.
  std::vector<OfferPlacement> requested, ready;
  std::vector<std::string> shown;
  OfferPlacement next = 0;
};

class TapjoyOrderTest : public GameSceneTest {
 protected:
  void SetUp() override {
    GameSceneTest::SetUp();
    install_offers(&sdk);
  }
  void TearDown() override {
    GameSceneTest::TearDown();
    install_offers(nullptr);
  }
  /// Raises one event: "connected", "ready Lobby1", "dismissed Lobby1", "lost Lobby2" (its content
  /// is no longer ready), or "reload" (the game scene loads again).
  void raise(const std::string& e) {
    auto name = [&](size_t from) { return e.substr(from); };
    if (e == "connected") sdk.events.connected();
    else if (e.rfind("ready ", 0) == 0) {
      OfferPlacement p = sdk.latest(name(6));
      // Marked ready before the event, because show_content ignores a placement that is not ready,
      // and the manager may show the card from inside the handler.
      sdk.ready.push_back(p);
      sdk.events.content_ready(p);
    } else if (e.rfind("dismissed ", 0) == 0) {
      OfferPlacement p = sdk.latest(name(10));
      std::erase(sdk.ready, p);
      sdk.events.content_dismissed(p);
    } else if (e.rfind("lost ", 0) == 0) {
      // No event goes with this, so the manager can find out only by asking is_content_ready.
      std::erase(sdk.ready, sdk.latest(name(5)));
    } else if (e == "reload") {
      g().resetAll();
      run_frames(2);
    }
  }
  ScriptedOffers sdk;
};

TEST_F(TapjoyOrderTest, EveryOrderOfEventsShowsLobby1FirstAndLobby2OnlyAfterIt) {
  struct Case {
    const char* what;
    std::vector<std::string> events;
    std::vector<std::string> shown;
    int32_t placement_n;
  };
  // tapjoyPlacementN stays 1 until Lobby2 shows. In the first case Lobby1 shows as it becomes
  // ready, Lobby2 is held back behind it, and the dismissal shows Lobby2 and moves the number to
  // 2. If Lobby2 is not ready at that dismissal, its later readiness shows nothing.
  const Case cases[] = {
      {"in order", {"connected", "ready Lobby1", "ready Lobby2", "dismissed Lobby1"}, {"Lobby1", "Lobby2"}, 2},
      {"Lobby2 first waits for Lobby1's dismissal",
       {"connected", "ready Lobby2", "ready Lobby1", "dismissed Lobby1"}, {"Lobby1", "Lobby2"}, 2},
      {"Lobby2 not ready when Lobby1 closes: nothing more this run",
       {"connected", "ready Lobby1", "dismissed Lobby1", "ready Lobby2"}, {"Lobby1"}, 1},
      {"Lobby2 ready, then gone before Lobby1 closes",
       {"connected", "ready Lobby2", "ready Lobby1", "lost Lobby2", "dismissed Lobby1"}, {"Lobby1"}, 1},
      {"Lobby1 never ready: nothing at all", {"connected", "ready Lobby2"}, {}, 1},
      {"connected again after Lobby1 showed changes nothing",
       {"connected", "ready Lobby1", "connected", "ready Lobby1"}, {"Lobby1"}, 1},
      {"a reload keeps the first manager, which shows nothing twice",
       {"connected", "ready Lobby1", "reload", "connected", "ready Lobby1"}, {"Lobby1"}, 1},
  };
  for (const Case& c : cases) {
    // The old world goes before its SDK is blanked. `sdk` keeps its address, so the installed
    // pointer stays good, and the events are registered afresh after load(). Handles restart at 1.
    World::get().reset();
    sdk = ScriptedOffers{};
    load();
    for (const std::string& e : c.events) raise(e);
    EXPECT_EQ(sdk.shown, c.shown) << c.what;
    ASSERT_NE(tapjoy_manager::instance, nullptr);
    EXPECT_EQ(tapjoy_manager::instance->tapjoyPlacementN, c.placement_n) << c.what;
    EXPECT_EQ(tapjoy_manager::instance->sawTapjoy, !c.shown.empty()) << c.what;
  }
}

TEST_F(TapjoyOrderTest, ASecondConnectionBeforeAnythingShowedMakesAndRequestsBothPlacementsAnew) {
  load();
  raise("connected");
  const OfferPlacement first1 = tapjoy_manager::instance->tapjoyPlacement1;
  raise("connected");
  tapjoy_manager& m = *tapjoy_manager::instance;
  EXPECT_NE(m.tapjoyPlacement1, first1);
  EXPECT_EQ(sdk.names[m.tapjoyPlacement1], "Lobby1");
  EXPECT_EQ(sdk.names[m.tapjoyPlacement2], "Lobby2");
  EXPECT_EQ(sdk.requested, (std::vector<OfferPlacement>{1, 2, 3, 4})) << "each placement requested right after it is made";
  // The first connection made handles 1 and 2, the second 3 and 4. Handle 1 is raised by hand,
  // since raise("ready Lobby1") would pick the newest, 3.
  sdk.ready.push_back(first1);
  sdk.events.content_ready(first1);
  EXPECT_TRUE(sdk.shown.empty()) << "the old handle is not the placement any more";
}

class OfferCardsTest : public KitsTest, public ::testing::WithParamInterface<Hand> {};

TEST_P(OfferCardsTest, TheKitConnectsAfterStartUpAndShowsBothCardsOnceARun) {
  load();
  kits->started();
  EXPECT_EQ(kits->offers.showing(), 0u) << "nothing before the network answers";
  run_seconds(static_cast<float>(2 * kLatency) + 0.1f);  // connected, then the content
  ASSERT_NE(kits->offers.showing(), 0u);
  EXPECT_EQ(kits->offers.name_of(kits->offers.showing()), "Lobby1");
  EXPECT_EQ(time::time_scale(), 0.0f) << "the game waits under the card";
  EXPECT_EQ(text_of(in_overlay(kits->offers.overlay(), "title")), "Your collection");

  // The first card is closed by bt_close and the second by bt_ok, so both buttons are tried.
  // Lobby2 is expected one frame later, with no further wait for the network.
  tap_with(GetParam(), in_overlay(kits->offers.overlay(), "bt_close"));
  run_frames(1);
  ASSERT_NE(kits->offers.showing(), 0u);
  EXPECT_EQ(kits->offers.name_of(kits->offers.showing()), "Lobby2");
  EXPECT_EQ(text_of(in_overlay(kits->offers.overlay(), "title")), "New variant");

  tap_with(GetParam(), in_overlay(kits->offers.overlay(), "bt_ok"));
  run_frames(1);
  EXPECT_EQ(kits->offers.showing(), 0u);
  EXPECT_EQ(time::time_scale(), 1.0f);
  g().resetAll();  // the game scene again: the run's offers are done
  run_seconds(3);
  EXPECT_EQ(kits->offers.showing(), 0u);
  tap_at(open_field());
  EXPECT_EQ(g().st_game(), game::en_game::game) << "the game takes presses again";
}

// The connection is complete before load(), so the scene has to pick up a connection it did not
// see happen. The second wait covers just the content request.
TEST_F(KitsTest, AConnectionBeforeTheGameSceneStillBringsLobby1) {
  kits->started();  // the splash plays while the kit connects
  run_seconds(static_cast<float>(kLatency) + 0.1f);
  ASSERT_TRUE(kits->offers.connected());
  load();
  run_seconds(static_cast<float>(kLatency) + 0.1f);
  ASSERT_NE(kits->offers.showing(), 0u);
  EXPECT_EQ(kits->offers.name_of(kits->offers.showing()), "Lobby1");
}

TEST_F(KitsTest, AFailedConnectionIsTriedAgainLater) {
  NetworkSettings n = plain_network();
  n.failure_rate = 1;
  kits->network.set_settings(n);
  load();
  kits->started();
  run_seconds(static_cast<float>(kLatency) + 0.1f);
  EXPECT_FALSE(kits->offers.connected());
  n.failure_rate = 0;
  kits->network.set_settings(n);
  // With L for kLatency and R for kReconnectSeconds, the two checks fall about L + R - 0.9 and 2L
  // + R + 0.2 seconds after the start. They lie on either side of a retry made R after the failure
  // and answered L later.
  run_seconds(NetworkOffers::kReconnectSeconds - 1);
  EXPECT_FALSE(kits->offers.connected()) << "not at once";
  run_seconds(1.1f + static_cast<float>(kLatency));
  EXPECT_TRUE(kits->offers.connected());
}

// Runs each TEST_P of the suite once per hand; hand_name puts the hand in the test's name in place
// of an index.
INSTANTIATE_TEST_SUITE_P(ByHand, OfferCardsTest, ::testing::Values(Hand::mouse, Hand::finger),
                         [](const ::testing::TestParamInfo<Hand>& i) { return hand_name(i.param); });

}  // namespace
}  // namespace unveil::testing
