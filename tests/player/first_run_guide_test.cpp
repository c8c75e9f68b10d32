// The first-run guide as a new player meets it, by the mouse through SDL's queue: the tap that
// starts the first run cuts what stands at the blade, and the drag card stays; once the finger
// has dragged the blade (and cut), the card gives way to the traps line.
#include <SDL.h>

#include "player/guide_intro.h"
#include "player/pointer.h"
#include "ui/ui_fixture.h"
#include "support/sdl_input.h"

namespace unveil::testing {
namespace {

class FirstRunGuideTest : public WithSdlEvents<ScreensTest> {
 protected:
  static void mouse(Uint32 type, vec2 px) { push_mouse(type, px, 1280); }
  static void frames(int n) { sdl_frames(n); }
  static guide_intro* find(Object* o) {
    if (!o) return nullptr;
    if (auto* c = o->get_component<guide_intro>()) return c;
    for (size_t i = 0; i < o->child_count(); ++i)
      if (auto* c = find(o->child(i))) return c;
    return nullptr;
  }
  guide_intro& guide() {
    guide_intro* c = find(ui_manager::getGbj("game"));
    EXPECT_NE(c, nullptr);
    return *c;
  }
};

TEST_F(FirstRunGuideTest, TheStartingTapsCutDoesNotEndTheDragCard) {
  load();
  ASSERT_FALSE(guide_intro::guide_done());
  // The tap on the main screen starts the run, and its press cuts at the blade.
  const vec2 at = open_field();
  mouse(SDL_MOUSEBUTTONDOWN, at);
  frames(6);
  mouse(SDL_MOUSEBUTTONUP, at);
  frames(1);
  ASSERT_EQ(g().st_game(), game::en_game::game);
  ASSERT_TRUE(pointer::instance->hasCut()) << "the starting press cut what stood at the blade";
  frames(static_cast<int>(3 * 60));
  EXPECT_EQ(guide().step(), guide_intro::en_step::drag) << "the drag card waits for a drag";

  // The player drags: sideways, which turns the tower into the blade.
  vec2 f = at;
  mouse(SDL_MOUSEBUTTONDOWN, f);
  frames(1);
  for (int i = 0; i < 8; ++i) {
    f = f + vec2{8, 0};
    mouse(SDL_MOUSEMOTION, f);
    frames(1);
  }
  frames(static_cast<int>((guide_intro::kDragSeconds + 0.2f) * 60));
  EXPECT_EQ(guide().step(), guide_intro::en_step::traps) << "dragged and cut: the traps line";
  mouse(SDL_MOUSEBUTTONUP, f);
  frames(1);
}

}  // namespace
}  // namespace unveil::testing
