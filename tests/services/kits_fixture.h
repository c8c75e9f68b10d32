#pragma once
// The real game scene with the program's service kits on a simulated network whose answers are
// fixed (latency, fill, failures, caps set by the test), a device with a network, and a player
// who taps through SDL's own event queue, by mouse or by finger.
#include <SDL.h>

#include <functional>
#include <memory>
#include <string>

#include "app/service_kits.h"
#include "engine/core/install.h"
#include "engine/device/sdl_events.h"
#include "engine/headless/headless_device.h"
#include "engine/sdk/sdk_ui.h"
#include "ui/ui_fixture.h"

namespace unveil::testing {

enum class Hand { mouse, finger };
inline const char* hand_name(Hand h) { return h == Hand::mouse ? "mouse" : "finger"; }

class KitsTest : public ScreensTest {
 protected:
  static constexpr double kLatency = 0.5;

  /// Every request answered after kLatency s, filled, never failing, no pacing of interstitials
  /// or offers.
  static NetworkSettings plain_network() {
    NetworkSettings n;
    n.latency_seconds = kLatency;
    n.jitter_seconds = 0;
    n.fill_rate = 1;
    n.failure_rate = 0;
    n.interstitial_first_seconds = 0;
    n.interstitial_interval_seconds = 0;
    n.interstitial_after_rewarded_seconds = 0;
    n.offers_quiet_launches = 0;
    n.offers_per_launch = 2;
    n.seed = 7;
    return n;
  }

  void SetUp() override {
    ScreensTest::SetUp();
    device.set_network_reachable(true);
    install_device(&device);
    make_kits(plain_network());
  }
  void TearDown() override {
    ScreensTest::TearDown();
    kits.reset();
    install_device(nullptr);
    if (window_) SDL_DestroyWindow(window_);
    if (sdl_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  void make_kits(const NetworkSettings& n, NetworkAds::Mode mode = NetworkAds::Mode::network) {
    kits.reset();
    ServiceKitOptions o;
    o.network = n;
    o.ads = mode;
    kits = std::make_unique<ServiceKits>(o);
  }
  /// The network and the device both without a connection.
  void go_offline() {
    device.set_network_reachable(false);
    NetworkSettings n = kits->network.settings();
    n.offline = true;
    kits->network.set_settings(n);
  }

  enum class Touching { down, move, up };
  /// One event of a press through SDL's queue at `p` (screen pixels, origin bottom left), pumped
  /// and followed by a frame: the left mouse button, or one finger of a touch screen.
  void sdl_pointer(Hand h, Touching what, vec2 p) {
    ASSERT_TRUE(open_sdl());
    const int x = static_cast<int>(p.x), y = kH - static_cast<int>(p.y);
    SDL_Event e{};
    if (h == Hand::mouse) {
      if (what == Touching::move) {
        e.type = SDL_MOUSEMOTION;
        e.motion.which = 0;
        e.motion.state = SDL_BUTTON_LMASK;
        e.motion.x = x;
        e.motion.y = y;
      } else {
        e.type = what == Touching::down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.which = 0;
        e.button.x = x;
        e.button.y = y;
      }
    } else {
      e.type = what == Touching::down ? SDL_FINGERDOWN : what == Touching::move ? SDL_FINGERMOTION : SDL_FINGERUP;
      e.tfinger.windowID = SDL_GetWindowID(window_);
      e.tfinger.touchId = 1;
      e.tfinger.fingerId = 42;
      e.tfinger.x = (static_cast<float>(x) + 0.5f) / kW;
      e.tfinger.y = (static_cast<float>(y) + 0.5f) / kH;
    }
    SDL_PushEvent(&e);
    pump_sdl_events({}, {kW, kH, kW, kH});
    run_frames(1);
  }

  /// A tap on `o` through SDL's queue: a left click, or a finger of a touch screen.
  void tap_with(Hand h, Object* o) {
    ASSERT_NE(o, nullptr);
    ASSERT_TRUE(o->active_in_hierarchy()) << o->name() << " is not shown";
    tap_with_at(h, centre(o));
  }
  void tap_with_at(Hand h, vec2 p) {
    sdl_pointer(h, Touching::down, p);
    sdl_pointer(h, Touching::up, p);
  }

  /// The first shown object named `name` under a kit's overlay `root`.
  static Object* in_overlay(Object* root, std::string_view name) {
    Object* o = root ? find_in(root, name) : nullptr;
    return o && o->active_in_hierarchy() ? o : nullptr;
  }
  static std::string text_of(Object* o) {
    auto* t = o ? o->get_component<text>() : nullptr;
    return t ? t->get_text() : "<none>";
  }

  /// Opens every screen of the kits once (each advertisement, the games kit's sign-in and views,
  /// both offer cards) and hands each shown overlay to `look`, named after what it shows.
  void visit_kit_screens(const std::string& lang, const std::function<void(Object*, const std::string&)>& look) {
    NetworkAds::Settings quick;
    quick.interstitial_seconds = 0.5f;
    quick.rewarded_seconds = 1;
    kits->ads.set_settings(quick);
    kits->ads.initialize([] {});
    run_seconds(0.6f);
    const std::string unit = "00000000000000b2";
    for (AdKind kind : {AdKind::rewarded, AdKind::interstitial, AdKind::interstitial, AdKind::interstitial}) {
      const std::string where = lang + (kind == AdKind::rewarded ? " rewarded ad" : " interstitial ad");
      kits->ads.load(kind, unit);
      run_seconds(0.6f);
      ASSERT_TRUE(kits->ads.is_ready(kind, unit)) << where;
      kits->ads.show(kind, unit);
      run_frames(2);
      look(kits->ads.overlay(), where + " counting down");
      run_seconds(1.1f);
      look(kits->ads.overlay(), where + " at its end");
      kits->ads.close();
      run_frames(1);
    }

    kits->games.init_service();
    run_frames(1);
    look(kits->games.overlay(), lang + " sign-in");
    kits->games.confirm_sign_in("  ");  // no name: the default player's
    run_frames(1);
    look(kits->games.overlay(), lang + " signing in");
    run_seconds(0.6f);
    ASSERT_TRUE(kits->games.is_service_initialized()) << lang;
    kits->games.show_leaderboards();
    run_frames(1);
    look(kits->games.overlay(), lang + " leaderboards with no score");
    kits->games.db().submit("Mika", "score", 1840);
    kits->games.report_score(620, "score");
    kits->games.show_leaderboard("score");
    run_frames(1);
    look(kits->games.overlay(), lang + " leaderboard");
    kits->games.show_achievements();
    run_frames(1);
    look(kits->games.overlay(), lang + " achievements");
    kits->games.close_view();

    kits->started();
    run_seconds(static_cast<float>(2 * kLatency) + 0.1f);
    for (int card = 0; card < 2; ++card) {
      ASSERT_NE(kits->offers.showing(), 0u) << lang << " offer card " << card;
      look(kits->offers.overlay(), lang + " offer card " + kits->offers.name_of(kits->offers.showing()));
      kits->offers.dismiss();
      run_frames(1);
    }
  }

  HeadlessDevice device;
  std::unique_ptr<ServiceKits> kits;

 private:
  static constexpr int kW = 720, kH = 1280;
  bool open_sdl() {
    if (window_) return true;
    if (!sdl_) sdl_ = SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) == 0;
    if (!sdl_) return false;
    window_ = SDL_CreateWindow("kits", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
    return window_ != nullptr;
  }
  bool sdl_ = false;
  SDL_Window* window_ = nullptr;
};

}  // namespace unveil::testing
