// The haptic gate: the vibration switch, one haptic per 0.1 s of game time, and the vibration button.
#include <gtest/gtest.h>

#include "collection/util.h"
#include "engine/core/install.h"
#include "engine/core/world.h"
#include "engine/headless/headless_haptics.h"
#include "engine/store/memory_prefs.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/prefs.h"
#include "player/bt_vib.h"

namespace unveil {
namespace {

// Each test gets a fresh preference store and a log of played haptics. Setup must run its frames
// before clearing that log, and later counts rely on it starting empty.
class HapticsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    set_log_quiet(true);
    World::get().reset();
    install_prefs(&store);
    create_object("util")->add_component<util>();
    frames(12);  // the gate is static: let a haptic of an earlier test cool down
    default_haptics().clear();
  }
  void TearDown() override {
    time::set_time_scale(1);
    World::get().reset();
    // The installed pointer must not outlive the store, which dies with the fixture.
    install_prefs(nullptr);
  }
  static void frames(int n, float dt = 1.0f / 60) {
    for (int i = 0; i < n; ++i) World::get().frame(dt);
  }
  static size_t played() { return default_haptics().played().size(); }

  // Built anew for each test, so the vibration key is absent until a test or the switch writes it.
  MemoryPrefs store;
};

TEST_F(HapticsTest, VibrationIsOnWhenNeverSet) {
  EXPECT_FALSE(store.has_key("option_vib"));
  EXPECT_TRUE(bt_vib::option_vib());
  util::Vib(HapticRole::medium_impact);
  ASSERT_EQ(played(), 1u);
  EXPECT_EQ(default_haptics().played()[0], HapticRole::medium_impact);
}

// The refused request at 0.05 s must not restart the wait; if it did, only 0.067 s would have
// passed at the third request and it would be refused too.
TEST_F(HapticsTest, OneHapticPerCoolDown) {
  util::Vib(HapticRole::medium_impact);
  frames(3);  // 0.05 s
  util::Vib(HapticRole::medium_impact);
  EXPECT_EQ(played(), 1u);
  frames(4);  // 0.117 s since the first
  util::Vib(HapticRole::medium_impact);
  EXPECT_EQ(played(), 2u);
}

// The 60 paused frames add nothing to the wait. Afterwards 5 frames give 0.083 s, still short of
// 0.1, and 7 give 0.117 s.
TEST_F(HapticsTest, GateStandsStillWhilePaused) {
  util::Vib(HapticRole::medium_impact);
  time::set_time_scale(0);
  frames(60);
  util::Vib(HapticRole::medium_impact);
  EXPECT_EQ(played(), 1u);
  time::set_time_scale(1);
  frames(5);  // 0.083 s of game time
  util::Vib(HapticRole::medium_impact);
  EXPECT_EQ(played(), 1u);
  frames(2);
  util::Vib(HapticRole::medium_impact);
  EXPECT_EQ(played(), 2u);
}

TEST_F(HapticsTest, RequestsWhileOffLeaveTheGateOpen) {
  bt_vib::option_vib(false);
  // The fallback of -1 tells a stored 0 from a missing key.
  EXPECT_EQ(store.get_int("option_vib", -1), 0);
  util::Vib(HapticRole::medium_impact);
  bt_vib::option_vib(true);
  util::Vib(HapticRole::medium_impact);  // at once: the dropped request did not close the gate
  EXPECT_EQ(played(), 1u);
}

// The key is unset, so the first click switches off. The confirming haptic plays within the second
// click, with no frame in between.
TEST_F(HapticsTest, ButtonConfirmsSwitchingOnOnly) {
  bt_vib button;
  button.OnClick();  // on -> off
  EXPECT_FALSE(bt_vib::option_vib());
  EXPECT_EQ(played(), 0u);
  button.OnClick();  // off -> on
  EXPECT_TRUE(bt_vib::option_vib());
  ASSERT_EQ(played(), 1u);
  EXPECT_EQ(default_haptics().played()[0], HapticRole::success);
}

// Sprite 0 stands for on and sprite 1 for off; the picture is checked one frame after each change.
TEST_F(HapticsTest, ButtonShowsTheSwitchState) {
  Object* o = create_object("bt_vib");
  auto* img = o->add_component<image>();
  auto* b = o->add_component<bt_vib>();
  b->img = Ref<image>(img);
  b->ar_sprite = {Sprite::icon_glyph("on"), Sprite::icon_glyph("off")};
  frames(1);
  EXPECT_EQ(img->sprite.glyph, "on");
  b->OnClick();
  frames(1);
  EXPECT_EQ(img->sprite.glyph, "off");
}

// Only a missing key or a stored 1 counts as on.
TEST_F(HapticsTest, StoredValuesOtherThanOneReadAsOff) {
  store.set_int("option_vib", 2);
  EXPECT_FALSE(bt_vib::option_vib());
}

}  // namespace
}  // namespace unveil
