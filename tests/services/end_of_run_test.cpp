// The end of a run as a player's hand meets it, through SDL's event queue by mouse and by finger:
// a revive through the advertising kit resumes with the blade lifted (it does not die again on
// its own), and the buttons that appear when a run ends take only a press begun after they have
// been shown for a moment, never the tail of a drag that was steering the blade.
#include <algorithm>

#include "game/box.h"
#include "player/pointer.h"
#include "services/kits_fixture.h"
#include "services/zelmarAppLovin.h"

namespace unveil::testing {
namespace {

class EndOfRunBase : public KitsTest {
 protected:
  static constexpr vec2 kPlay{360, 640};  // the play area, no control over it while a run goes on

  virtual Hand hand() const = 0;
  zelmarAppLovin& service() { return *zelmarAppLovin::instance; }
  pointer& blade() { return *pointer::instance; }

  /// A run under way with the finger of `hand()` down on the play area and the run's first cut
  /// made. The blade's own volume is off, so health moves only by the drain.
  void playing_with_finger_down() {
    load();
    tap_with_at(hand(), kPlay);
    ASSERT_EQ(g().st_game(), game::en_game::game);
    blade().object()->get_component<BoxCollider>()->set_enabled(false);
    sdl_pointer(hand(), Touching::down, kPlay);
    ASSERT_TRUE(blade().isDown);
    for (size_t i = 0; i < tower().ar_obj.size(); ++i) {
      if (!tower().ar_objExist[i] || tower().ar_boxType[i] != box::en_type::box) continue;
      Object* root = tower().ar_obj[i].get();
      for (size_t k = 0; k < root->child_count() && !blade().hasCut(); ++k)
        if (auto* c = root->child(k)->get_component<BoxCollider>()) blade().on_trigger(*c);
      break;
    }
    ASSERT_TRUE(blade().hasCut());
  }
  /// Frames until the run is over, at most `seconds`.
  bool until_over(float seconds) {
    for (int f = 0; f < static_cast<int>(seconds * 60) && g().st_play() != game::en_play::over; ++f) run_frames(1);
    return g().st_play() == game::en_play::over;
  }
  /// Frames until `o` shows, at most 3 s.
  bool until_shown(Object* o) {
    for (int f = 0; f < 180 && !o->active_in_hierarchy(); ++f) run_frames(1);
    return o->active_in_hierarchy();
  }
  bool until_reward_ready() {
    for (int f = 0; f < 300 && !service().rewardAdIsReady(); ++f) run_frames(1);
    return service().rewardAdIsReady();
  }
};

class EndOfRunTest : public EndOfRunBase, public ::testing::WithParamInterface<Hand> {
 protected:
  Hand hand() const override { return GetParam(); }
};

TEST_P(EndOfRunTest, ARevivedRunWaitsForANewPressBeforeItDrains) {
  playing_with_finger_down();
  ASSERT_TRUE(until_reward_ready());
  ASSERT_TRUE(until_over(12)) << "a held, idle blade runs out of health";
  sdl_pointer(hand(), Touching::up, kPlay);  // lifted under the game-over screen

  Object* revive = control("game/over", "bt_revive");
  ASSERT_TRUE(until_armed(revive));
  tap_with(hand(), revive);
  ASSERT_TRUE(kits->ads.showing());
  run_seconds(15.1f);
  tap_with(hand(), in_overlay(kits->ads.overlay(), "bt_close"));
  run_frames(2);
  ASSERT_EQ(g().revive_count, 1);
  ASSERT_EQ(g().st_play(), game::en_play::play);
  EXPECT_FALSE(blade().isDown) << "the revived blade is lifted";

  run_seconds(15);  // no input at all
  EXPECT_EQ(g().st_play(), game::en_play::play);
  EXPECT_FLOAT_EQ(blade().hp(), 1) << "nothing drains while no finger is down";

  sdl_pointer(hand(), Touching::down, kPlay);
  run_seconds(2);  // an idle hold, as before the game over
  EXPECT_NEAR(blade().hp(), 1 - 2 * pointer::kHpDrainPerSecond, 0.01f);
  sdl_pointer(hand(), Touching::up, kPlay);
  const float lifted = blade().hp();
  run_seconds(2);
  EXPECT_FLOAT_EQ(blade().hp(), lifted);
}

// Each case: how the hand reaches a button that a run's end brings up, and whether it counts.
struct PressCase {
  const char* name;
  const char* screen;
  const char* control;
  enum class How { drag_from_play, press_after } how;
  float after_seconds;  // from the button's appearance to the press (drag: to the drag's end)
  bool takes;
};
using How = PressCase::How;
void PrintTo(const PressCase& c, std::ostream* os) { *os << c.name; }
const PressCase kPressCases[] = {
    {"DragFromPlayOntoRevive", "game/over", "bt_revive", How::drag_from_play, 1.0f, false},
    {"DragFromPlayOntoHome", "game/over", "bt_home", How::drag_from_play, 1.0f, false},
    {"ReviveAt0s2", "game/over", "bt_revive", How::press_after, 0.2f, false},
    {"ReviveAt0s5", "game/over", "bt_revive", How::press_after, 0.5f, true},
    {"HomeAt0s2", "game/over", "bt_home", How::press_after, 0.2f, false},
    {"HomeAt0s5", "game/over", "bt_home", How::press_after, 0.5f, true},
    {"NextAt0s2", "clear", "bt_next", How::press_after, 0.2f, false},
    {"NextAt0s5", "clear", "bt_next", How::press_after, 0.5f, true},
};

class EndOfRunPress : public EndOfRunBase, public ::testing::WithParamInterface<std::tuple<Hand, PressCase>> {
 protected:
  Hand hand() const override { return std::get<0>(GetParam()); }
};

TEST_P(EndOfRunPress, AButtonThatARunsEndBringsUpTakesOnlyAPressBegunAfterAMoment) {
  const PressCase& c = std::get<1>(GetParam());
  playing_with_finger_down();
  ASSERT_TRUE(until_reward_ready());
  if (std::string_view(c.screen) == "clear") {
    sdl_pointer(hand(), Touching::up, kPlay);
    for (int i = 0; i < 4 && g().st_game() == game::en_game::game; ++i) {
      g().cheatClear();
      run_frames(1);
    }
    ASSERT_EQ(g().st_game(), game::en_game::clear);
  } else {
    blade().hp(0.01f);
    ASSERT_TRUE(until_over(1));
  }
  Object* bt = control(c.screen, c.control);
  ASSERT_TRUE(until_shown(bt));
  const vec2 at = centre(bt);
  run_seconds(c.after_seconds);
  if (c.how == How::drag_from_play) {
    ASSERT_TRUE(bt->get_component<button>()->armed()) << "shown long enough: only where the press began counts";
    for (int i = 1; i <= 10; ++i) sdl_pointer(hand(), Touching::move, kPlay + (at - kPlay) * (i / 10.0f));
    sdl_pointer(hand(), Touching::up, at);
  } else {
    tap_with_at(hand(), at);
  }
  run_frames(1);
  const bool revive = std::string_view(c.control) == "bt_revive";
  auto took = [&] { return revive ? kits->ads.showing() || service().wasTryShowAds : g().st_game() == game::en_game::main; };
  EXPECT_EQ(took(), c.takes);
  if (!c.takes) {  // a press begun once the button has been shown for long enough does what it says
    run_seconds(0.4f);
    tap_with_at(hand(), at);
    run_frames(1);
    EXPECT_TRUE(took()) << "a fresh press once it has been shown";
  }
}

/// How far a colour is from grey (0: grey) and how light it is.
float chroma(color c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }
float lightness(color c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

TEST_F(KitsTest, OfflineTheReviveButtonReadsAsOutOfUseNotAsALiveMainButton) {
  for (bool online : {true, false}) {
    SCOPED_TRACE(online ? "online" : "offline");
    World::get().reset();
    device.set_network_reachable(true);
    make_kits(plain_network());
    if (!online) go_offline();
    load();
    g().setToGame();
    run_seconds(1);  // online, the rewarded advertisement has loaded
    g().st_play(game::en_play::over);
    run_seconds(0.6f);  // the panel has popped in
    Object* revive = control("game/over", "bt_revive");
    Object* normal = find_in(revive, "normal");
    Object* wifi = find_in(revive, "wifi");
    ASSERT_TRUE(revive->active_in_hierarchy());
    EXPECT_EQ(normal->active_in_hierarchy(), online);
    ASSERT_EQ(wifi->active_in_hierarchy(), !online);
    // What the eye meets on the button: the face and its ink, or the offline cover and its ink.
    const image* face_image = (online ? revive->find_child("face") : wifi)->get_component<image>();
    ASSERT_NE(face_image, nullptr) << "nothing covers the live face";
    const color face = face_image->color;
    const color ink = find_in(online ? revive : wifi, "label")->get_component<text>()->color;
    EXPECT_EQ(find_in(revive, "hint")->get_component<text>()->enabled(), online) << "the hint to watch a video";
    if (online) {
      EXPECT_GT(chroma(face), 0.4f) << "the live face is the accent";
      EXPECT_GT(lightness(ink), 0.9f);
    } else {
      EXPECT_LT(chroma(face), 0.1f) << "grey, not the accent";
      EXPECT_LT(lightness(ink), 0.5f) << "grey ink on the grey cover";
      const Rect cover = wifi->get_component<rect_transform>()->screen_rect();
      const Rect whole = revive->get_component<rect_transform>()->screen_rect();
      EXPECT_LE(cover.x, whole.x) << "the cover hides the accent, lip and rim too";
      EXPECT_LE(cover.y, whole.y);
      EXPECT_GE(cover.x_max(), whole.x_max());
      EXPECT_GE(cover.y_max(), whole.y_max());
    }
  }
}

INSTANTIATE_TEST_SUITE_P(ByHand, EndOfRunPress,
                         ::testing::Combine(::testing::Values(Hand::mouse, Hand::finger), ::testing::ValuesIn(kPressCases)),
                         [](const ::testing::TestParamInfo<std::tuple<Hand, PressCase>>& i) {
                           return std::string(hand_name(std::get<0>(i.param))) + "_" + std::get<1>(i.param).name;
                         });

INSTANTIATE_TEST_SUITE_P(ByHand, EndOfRunTest, ::testing::Values(Hand::mouse, Hand::finger),
                         [](const ::testing::TestParamInfo<Hand>& i) { return hand_name(i.param); });

}  // namespace
}  // namespace unveil::testing
