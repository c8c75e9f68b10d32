// The UI layout is kept between hit tests: a hit test right after a change, in the same frame,
// finds the controls where the change put them, and a press through SDL's own events (by mouse and
// by touch) lands on a button moved or shown earlier in the frame that takes it.
#include <SDL.h>

#include <functional>
#include <string>
#include <utility>

#include "engine/ui/ui_tree.h"
#include "support/sdl_input.h"
#include "uikit/uikit_fixture.h"

namespace unveil::testing {
namespace {

constexpr int kW = 720, kH = 1280;
constexpr vec2 kSpot{200, 300};  // pixels: where each case puts a control that was not there

struct Change {
  const char* name;
  std::function<void(Object& bt, UiTest& t)> make;  ///< moves or shows `bt` so it covers kSpot
};
void PrintTo(const Change& c, std::ostream* os) { *os << c.name; }

const Change kChanges[] = {
    {"moved", [](Object& bt, UiTest&) {
       bt.get_component<rect_transform>()->anchored_position = kSpot - vec2{360, 640};
     }},
    {"shown", [](Object& bt, UiTest&) {
       bt.set_active(false);
       bt.get_component<rect_transform>()->anchored_position = kSpot - vec2{360, 640};
       bt.set_active(true);
     }},
    {"grown", [](Object& bt, UiTest&) {
       bt.get_component<rect_transform>()->anchored_position = kSpot - vec2{360, 640} + vec2{100, 0};
       bt.set_local_scale({4, 4, 1});  // 60 units wide, times 4, about its centre
     }},
    {"resized", [](Object& bt, UiTest&) {
       bt.get_component<rect_transform>()->anchored_position = kSpot - vec2{360, 640} + vec2{100, 0};
       bt.get_component<rect_transform>()->size_delta = {300, 300};
     }},
    {"screen grown", [](Object& bt, UiTest& t) {
       // Half way to kSpot in canvas units: on a screen twice as large, on it.
       bt.get_component<rect_transform>()->anchored_position = kSpot * 0.5f - vec2{360, 640};
       EXPECT_EQ(ui::raycast(kSpot), nullptr);
       t.screen(kW * 2, kH * 2);
     }},
};

class LayoutCacheTest : public UiTest, public ::testing::WithParamInterface<Change> {};

TEST_P(LayoutCacheTest, AHitTestSeesAChangeMadeJustBeforeIt) {
  int clicks = 0;
  button* b = make_button(root, "bt", {-200, 400}, 60, &clicks);
  frames(1);
  ASSERT_EQ(ui::raycast(kSpot), nullptr);
  ASSERT_EQ(ui::raycast(center_px(b->object())), b->object());  // laid out, and kept
  GetParam().make(*b->object(), *this);
  EXPECT_EQ(ui::raycast(kSpot), b->object());
  EXPECT_EQ(ui::raycast({700, 100}), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Changes, LayoutCacheTest, ::testing::ValuesIn(kChanges),
                         [](const auto& info) {
                           std::string n = info.param.name;
                           for (char& c : n) if (c == ' ') c = '_';
                           return n;
                         });

TEST_F(UiTest, AHitTestSeesAControlMadeOrDestroyedJustBeforeIt) {
  Object* cover = rect(root, "cover", {0.5f, 0.5f}, {0.5f, 0.5f}, kSpot - vec2{360, 640}, {80, 80});
  cover->add_component<image>();
  EXPECT_EQ(ui::raycast(kSpot), cover);
  destroy(cover);
  EXPECT_EQ(ui::raycast(kSpot), nullptr) << "destroyed this frame: no longer hit";
  Object* again = rect(root, "again", {0.5f, 0.5f}, {0.5f, 0.5f}, kSpot - vec2{360, 640}, {80, 80});
  EXPECT_EQ(ui::raycast(kSpot), nullptr) << "no graphic yet";
  again->add_component<image>();
  EXPECT_EQ(ui::raycast(kSpot), again);
}

enum class By { mouse, touch };
class LayoutCachePressTest : public WithSdlEvents<UiTest>, public ::testing::WithParamInterface<By> {
 protected:
  void press(bool down, vec2 px) {
    if (GetParam() == By::mouse) push_mouse(down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP, px, kH);
    else push_finger(down ? SDL_FINGERDOWN : SDL_FINGERUP, 5, px, kW, kH);
  }
  static void frame() { sdl_frames(1, {kW, kH, kW, kH}); }
};

TEST_P(LayoutCachePressTest, APressLandsOnAButtonMovedOrShownEarlierInItsFrame) {
  int moved_clicks = 0, shown_clicks = 0;
  button* moved = make_button(root, "moved", {-200, 400}, 80, &moved_clicks);
  button* shown = make_button(root, "shown", {200, -400}, 80, &shown_clicks);
  shown->object()->set_active(false);
  frame();
  const vec2 at_shown = kSpot + vec2{300, 0};
  // Before the frame's updates (as the blade asks whether a finger is over the UI, then a screen
  // opens): the layout is used, then changed, then the event system takes the press.
  std::function<void()> change;
  World::get().hooks().before_frame.add([&] {
    if (!change) return;
    EXPECT_EQ(ui::raycast(kSpot), nullptr);
    EXPECT_EQ(ui::raycast(at_shown), nullptr);
    std::exchange(change, nullptr)();
  });
  change = [&] { moved->object()->get_component<rect_transform>()->anchored_position = kSpot - vec2{360, 640}; };
  press(true, kSpot);
  frame();
  EXPECT_TRUE(moved->is_pressed());
  moved->object()->set_active(false);
  press(false, kSpot);
  frame();
  EXPECT_EQ(moved_clicks, 0) << "released on nothing";

  change = [&] {
    shown->object()->get_component<rect_transform>()->anchored_position = kSpot - vec2{360, 640};
    shown->object()->set_active(true);
  };
  press(true, kSpot);
  frame();
  press(false, kSpot);
  frame();
  EXPECT_EQ(shown_clicks, 1);
}

INSTANTIATE_TEST_SUITE_P(Inputs, LayoutCachePressTest, ::testing::Values(By::mouse, By::touch),
                         [](const auto& info) { return info.param == By::mouse ? "mouse" : "touch"; });

}  // namespace
}  // namespace unveil::testing
