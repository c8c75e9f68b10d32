// The collection screen drawn for real, offscreen: won statues in their variants beside their
// rows, the column mid-scroll, veiled statues below; and the empty collection. Written as PNGs to
// $UNVEIL_UI_SHOTS (the docs' pictures) or the temp dir, and checked at telling pixels.
#include <cmath>
#include <cstdlib>
#include <memory>

#include "engine/core/input_state.h"
#include "support/offscreen_shots.h"
#include "collection/bt_statue.h"
#include "collection/ui_statue.h"
#include "engine/core/world.h"
#include "ui/ui_fixture.h"

namespace unveil::testing {
namespace {

class CollectionRenderTest : public ScreensTest {
 protected:
  static constexpr int kW = OffscreenShots::kW, kH = OffscreenShots::kH;

  void SetUp() override {
    ScreensTest::SetUp();
    if (!shots_.open()) GTEST_SKIP() << "no GL context: " << shots_.why();
  }
  void TearDown() override {
    ScreensTest::TearDown();
    shots_.close();
  }
  Image shoot(const std::string& name) { return shots_.shoot(name); }
  OffscreenShots shots_;
};

TEST_F(CollectionRenderTest, WonStatuesInTheirVariantsAndVeiledOnesBelow) {
  store.set_string("statue1", "0,0,3");
  store.set_string("statue3", "2,0,2,5");
  store.set_string("statue4", "4,4");
  store.set_string("statue7", "1,1,4");
  load(5);
  tap(control("main", "bt_statue"));
  run_seconds(0.5f);
  ui_statue& screen = *ui_statue::instance;
  // Two drags up the list, each held before letting go: the last won statues and a veiled one.
  for (int drag = 0; drag < 2; ++drag) {
    input::queue_pointer_down(1, {360, 200});
    run_frames(1);
    for (int i = 1; i <= 20; ++i) {
      input::queue_pointer_move(1, {360, 200.0f + 40 * i});
      run_frames(1);
    }
    run_frames(40);
    input::queue_pointer_up(1, {360, 1000});
    run_frames(2);
  }
  run_seconds(0.5f);
  Image img = shoot("collection.png");

  const color backdrop = color::hex(0x242a4d);
  auto diff = [](color a, color b) { return std::fabs(a.r - b.r) + std::fabs(a.g - b.g) + std::fabs(a.b - b.b); };
  // The UI's world maps to pixels at 128 per unit from the screen's centre (scale 1 here).
  auto pixel_of = [&](Object* node) {
    vec3 p = node->position();
    return img.pixel(static_cast<int>(360 + p.x * 128), static_cast<int>(kH - (640 + p.y * 128)));
  };
  int seen = 0;
  for (size_t i = 0; i < screen.tr_3d->child_count(); ++i) {
    Object* node = screen.tr_3d->child(i);
    const float y = 640 + node->position().y * 128;
    if (y < 60 || y > 1100) continue;  // inside the list
    ++seen;
    EXPECT_GT(diff(pixel_of(node), backdrop), 0.25f) << node->name() << " drawn over the list's backdrop";
  }
  EXPECT_GE(seen, 2) << "a won statue and a veiled one";
  // Nothing of the column draws over the header, whatever stands behind it.
  EXPECT_LT(diff(img.pixel(560, 130), backdrop), 0.02f) << "the header's backdrop between title and counter";
}

TEST_F(CollectionRenderTest, EmptyCollection) {
  load(5);
  bt_statue::hasNew = true;
  run_frames(1);
  Image main = shoot("");
  color badge = main.pixel(static_cast<int>(centre(control("main", "dot")).x), kH - static_cast<int>(centre(control("main", "dot")).y));
  EXPECT_GT(badge.r, 0.9f);
  EXPECT_LT(badge.b, 0.4f) << "the accent dot of the new-item badge on the collection button";
  tap(control("main", "bt_statue"));
  run_seconds(1);
  Image img = shoot("collection-empty.png");
  ui_statue& screen = *ui_statue::instance;
  Object* first = screen.tr_3d->child(0);
  const color cloth = first->find_child("collectVeil")->get_component<mesh_renderer>()->material().base_color;
  vec3 p = first->position();
  color c = img.pixel(static_cast<int>(360 + p.x * 128), static_cast<int>(kH - (640 + p.y * 128)));
  // Lit, the cloth keeps its hue: its strongest channel stays the strongest.
  auto strongest = [](color k) { return k.r >= k.g && k.r >= k.b ? 0 : k.g >= k.b ? 1 : 2; };
  EXPECT_EQ(strongest(c), strongest(cloth)) << "the veil in its variant's block colour";
}

}  // namespace
}  // namespace unveil::testing
