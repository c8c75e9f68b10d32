// The service kits drawn for real, offscreen, over the game: a rewarded advertisement, the
// leaderboard and an offer card. Each picture goes to $UNVEIL_UI_SHOTS (the docs' pictures come
// from here) or the temp dir, and is checked at a few telling pixels (counted from the top-left). Without a GL context here
// the test skips with the reason.
#include <cstdlib>
#include <memory>

#include "support/offscreen_shots.h"
#include "localisation/localStr.h"
#include "services/kits_fixture.h"
#include "services/service_manager.h"
#include "services/zelmarAppLovin.h"

namespace unveil::testing {
namespace {

class ServicesRenderTest : public KitsTest {
 protected:
  static constexpr int kW = OffscreenShots::kW, kH = OffscreenShots::kH;
  void SetUp() override {
    KitsTest::SetUp();
    if (!shots_.open()) GTEST_SKIP() << "no GL context: " << shots_.why();
  }
  void TearDown() override {
    KitsTest::TearDown();
    shots_.close();
  }
  Image shoot(const std::string& name) { return shots_.shoot(name); }
  static bool near(color c, color want, float tol = 0.06f) {
    return std::abs(c.r - want.r) < tol && std::abs(c.g - want.g) < tol && std::abs(c.b - want.b) < tol;
  }
  /// Pixels of `img` inside the label `o`'s box that are far from the pixel at the box's corner
  /// (its background): the label's ink.
  static int ink_in(const Image& img, Object* o) {
    const Rect r = o->get_component<rect_transform>()->screen_rect();
    const int x0 = std::max(0, static_cast<int>(r.x)), x1 = std::min(kW - 1, static_cast<int>(r.x_max()));
    const int y0 = std::max(0, kH - static_cast<int>(r.y_max())), y1 = std::min(kH - 1, kH - static_cast<int>(r.y));
    const color back = img.pixel(x0, y0);
    int n = 0;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) n += near(img.pixel(x, y), back, 0.3f) ? 0 : 1;
    return n;
  }
  OffscreenShots shots_;
};

TEST_F(ServicesRenderTest, ARewardedAdvertisementTheLeaderboardAndAnOfferCard) {
  kits->games.db().submit("Mika", "score", 1840);
  kits->games.db().submit("Jo", "score", 620);
  kits->games.db().submit("Sam", "score", 255);
  load(5);
  kits->started();
  run_seconds(1.2f);
  ASSERT_NE(kits->offers.showing(), 0u);
  Image offer = shoot("offer.png");
  EXPECT_TRUE(near(offer.pixel(360, 985), color::hex(0x1a73e8))) << "the card's close button";
  EXPECT_TRUE(near(offer.pixel(90, 720), color::hex(0xfafafc))) << "the card";

  kits->offers.dismiss();
  run_frames(1);
  kits->offers.dismiss();
  run_frames(1);
  g().bestScore(980);
  service_manager::instance->gs_init();
  kits->games.confirm_sign_in("You");
  run_seconds(0.6f);
  service_manager::instance->reportScore_clear();
  service_manager::instance->open_leaderboard_basic();
  run_frames(2);
  Image board = shoot("leaderboard.png");
  EXPECT_TRUE(near(board.pixel(100, 400), color::hex(0x1a73e8))) << "the player's card";
  kits->games.close_view();

  g().setToGame();
  g().st_play(game::en_play::over);
  run_seconds(1);
  ASSERT_TRUE(kits->ads.is_ready(AdKind::rewarded, zelmarAppLovin::instance->rewardedAdUnitId));
  zelmarAppLovin::instance->showRewardAd("revive");
  run_seconds(6.3f);
  Image ad = shoot("ad-rewarded.png");
  EXPECT_TRUE(near(ad.pixel(120, kH - 3), color::hex(0xffc23d))) << "the gold progress bar, part way";
  EXPECT_FALSE(near(ad.pixel(700, kH - 3), color::hex(0xffc23d))) << "not yet at its end";
}

// The rewarded advertisement and the board in Japanese and in Thai: the kits' labels drawn in
// the language's face, their ink inside their boxes.
TEST_F(ServicesRenderTest, TheRewardedAdvertisementAndTheBoardInJapaneseAndThai) {
  for (int lang : {5, 11}) {
    const std::string code(localStr::language_code(lang));
    kits.reset();
    World::get().reset();
    make_kits(plain_network());
    store.set_int("lang", lang);
    load(5);
    ASSERT_EQ(localStr::languageNum, lang);
    kits->games.db().submit("Mika", "score", 1840);
    kits->games.db().submit("\xe3\x81\x95\xe3\x81\x8f\xe3\x82\x89", "score", 620);  // さくら
    kits->games.init_service();
    kits->games.confirm_sign_in("");
    run_seconds(0.6f);
    kits->games.report_score(980, "score");
    kits->games.show_leaderboard("score");
    run_frames(2);
    Image board = shoot("leaderboard-" + code + ".png");
    for (const char* name : {"title", "best", "rank"}) {
      Object* o = find_in(kits->games.overlay(), name);
      ASSERT_NE(o, nullptr) << name;
      EXPECT_EQ(o->get_component<text>()->font, localStr::localFont) << code << " " << name;
      EXPECT_GT(ink_in(board, o), 40) << code << " " << name << " shows nothing";
    }
    kits->games.close_view();

    kits->ads.initialize([] {});
    kits->ads.load(AdKind::rewarded, "00000000000000b2");
    run_seconds(0.6f);
    kits->ads.show(AdKind::rewarded, "00000000000000b2");
    run_seconds(2);
    Image ad = shoot("ad-rewarded-" + code + ".png");
    Object* countdown = find_in(kits->ads.overlay(), "countdown");
    std::string shown = localStr::getStr("ad_reward_in");
    shown.replace(shown.find("{n}"), 3, "14");  // 15 s, 2 s in: the whole seconds left, rounded up
    EXPECT_EQ(countdown->get_component<text>()->get_text(), shown);
    EXPECT_GT(ink_in(ad, countdown), 40) << code << " countdown shows nothing";
    kits->ads.clear();
  }
}

}  // namespace
}  // namespace unveil::testing
