// The row guide's band against what the blade really cuts, driven by a finger through SDL's
// queue: a blade dragged high above the top row (where it may go, and cuts nothing) frames no
// row; dragged back within reach of the top row, the band is back and the row is cut.
#include <SDL.h>

#include <cmath>

#include "player/blade_fixture.h"
#include "player/rowGuide.h"
#include "support/sdl_input.h"

namespace unveil::testing {
namespace {

class RowGuideReachTest : public WithSdlEvents<BladeTest> {
 protected:
  /// The finger at `px` (reference pixels of the 720 x 1280 screen, origin bottom-left).
  static void touch(Uint32 type, vec2 px) { push_finger(type, 5, px, 720, 1280); }
  static void frames(int n) { sdl_frames(n); }
  /// Moves the held finger by `by` in steps of at most 20 pixels a frame.
  void move(vec2 by) {
    const int n = static_cast<int>(std::ceil(std::max(std::fabs(by.x), std::fabs(by.y)) / 20)) + 1;
    const vec2 from = at;
    for (int i = 1; i <= n; ++i) {
      at = from + by * (static_cast<float>(i) / static_cast<float>(n));
      touch(SDL_FINGERMOTION, at);
      frames(1);
    }
  }
  int top_row_standing() {
    int n = 0;
    for (int c = 0; c < map::column; ++c) n += tower().ar_objExist[static_cast<size_t>(c)] ? 1 : 0;
    return n;
  }
  bool band() { return rowGuide::instance->band->active_in_hierarchy(); }
  vec2 at{360, 640};
};

TEST_F(RowGuideReachTest, TheBandFramesTheTopRowOnlyWhereTheBladeCutsIt) {
  // Heights above the top row, in row gaps, up to the highest the blade may go (1.5).
  for (float above : {0.0f, 0.3f, 0.8f, 1.2f, 1.5f}) {
    SCOPED_TRACE(above);
    start_run();
    touch(SDL_FINGERDOWN, at);
    frames(1);
    ASSERT_TRUE(p().isDown);
    // Up to that height, then sideways to turn the tower under the blade, and held there.
    move({0, above * map::gapY / (kFrame * pointer::kHeightPerPixel) + (above >= 1.5f ? 200.0f : 0.0f)});
    ASSERT_EQ(p().ty_int(), 0);
    ASSERT_NEAR(blade().position().y, std::min(above, 1.5f) * map::gapY, 1e-3);
    move({90, 0});
    const bool framed = band();
    const int before = top_row_standing();
    frames(120);
    const bool cut = top_row_standing() < before;
    EXPECT_EQ(framed, cut) << "the band frames the top row exactly when the blade cuts it";
    EXPECT_EQ(cut, above < 0.5f) << "within about half a row gap of the row's centre";
    EXPECT_EQ(band(), framed);

    // Back down to the row's centre: framed and cut again.
    move({0, -std::min(above, 1.5f) * map::gapY / (kFrame * pointer::kHeightPerPixel)});
    ASSERT_NEAR(blade().position().y, 0, 1e-3);
    const int left = top_row_standing();
    frames(120);
    EXPECT_TRUE(band());
    EXPECT_LT(top_row_standing(), left);
    touch(SDL_FINGERUP, at);
    frames(1);
    TearDown();
    SetUp();
  }
}

}  // namespace
}  // namespace unveil::testing
