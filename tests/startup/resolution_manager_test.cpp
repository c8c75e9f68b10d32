/*
 * Runs one resolution_manager on a headless device and checks what it does to four cameras. SetUp
 * makes three cameras with a field of view of 60, weighted 1, 0.5 and 0, and a fourth listed for
 * the safe area. The tests set a screen shape through screen(), which also runs one frame, then
 * read back the ratio, the fields of view and the viewport.
 */
#include <gtest/gtest.h>

#include "engine/core/install.h"
#include "engine/core/world.h"
#include "engine/headless/headless_device.h"
#include "startup/resolution_manager.h"

namespace unveil {
namespace {

class ResolutionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::get().reset();
    install_device(&dev);
    BuildBatch batch;
    for (int i = 0; i < 3; ++i) {
      cams[i] = create_object("cam")->add_component<camera>();
      cams[i]->field_of_view(60);
    }
    safe = create_object("ui_cam")->add_component<camera>();
    rm = create_object("resolution")->add_component<resolution_manager>();
    rm->cam_fov = {cams[0], cams[1], cams[2]};
    rm->cam_fov_ratio = {1.0f, 0.5f, 0.0f};
    rm->cam_safeArea = {safe};
  }
  // The world is emptied while dev is still installed; the raw pointer to dev is then withdrawn
  // before the fixture destroys it.
  void TearDown() override {
    World::get().reset();
    install_device(nullptr);
  }
  void screen(int w, int h, float safe_h = -1) {
    dev.set_screen(w, h);
    // A negative safe_h skips this call, for tests that don't look at the viewport.
    if (safe_h >= 0) dev.set_safe_area({0, 0, static_cast<float>(w), safe_h});
    World::get().frame(1.0f / 60);
  }
  HeadlessDevice dev;
  camera* cams[3] = {};
  camera* safe = nullptr;
  resolution_manager* rm = nullptr;
};

TEST_F(ResolutionTest, ReferenceShapesKeepTheDesignedView) {
  for (auto [w, h] : {std::pair{720, 1280}, std::pair{1080, 1920}, std::pair{1920, 1080}}) {
    screen(w, h, static_cast<float>(h) - 100);
    EXPECT_FLOAT_EQ(rm->fovRatio, 1.0f) << w << "x" << h;
    for (camera* c : cams) EXPECT_FLOAT_EQ(c->field_of_view(), 60.0f);
    EXPECT_EQ(safe->rect(), (ViewRect{0, 0, 1, 1})) << "safe-area cameras untouched";
  }
}

TEST_F(ResolutionTest, NarrowScreenWidensByWeightAndFitsTheSafeArea) {
  screen(1080, 2340, 2250);
  EXPECT_FLOAT_EQ(rm->fovRatio, 1.175f);
  // The weight scales the part of the ratio above 1: 60 * (1 + 0.175 * 0.5) = 65.25 for the second
  // camera, and weight 0 leaves 60.
  EXPECT_FLOAT_EQ(cams[0]->field_of_view(), 70.5f);
  EXPECT_FLOAT_EQ(cams[1]->field_of_view(), 65.25f);
  EXPECT_FLOAT_EQ(cams[2]->field_of_view(), 60.0f);
  ViewRect r = safe->rect();
  EXPECT_FLOAT_EQ(r.x, 0.0f);
  // The safe height is 2250 / 2340 = 0.9615 of the screen, and y is half of what remains: 45 /
  // 2340 = 0.0192.
  EXPECT_FLOAT_EQ(r.y, 0.01923078f);
  EXPECT_FLOAT_EQ(r.w, 1.0f);
  EXPECT_FLOAT_EQ(r.h, 0.96153843f);
}

TEST_F(ResolutionTest, NarrowThenWideRestoresTheViewButKeepsTheViewport) {
  screen(1080, 2340, 2250);
  screen(1080, 1920, 1920);
  EXPECT_FLOAT_EQ(rm->fovRatio, 1.0f);
  for (camera* c : cams) EXPECT_FLOAT_EQ(c->field_of_view(), 60.0f);
  EXPECT_FLOAT_EQ(safe->rect().h, 0.96153843f);
}

TEST_F(ResolutionTest, SwitchedOffKeepsEveryShapeAtTheDesignedView) {
  rm->restrictWith = false;
  screen(1080, 2340, 2250);
  EXPECT_FLOAT_EQ(rm->fovRatio, 1.0f);
  for (camera* c : cams) EXPECT_FLOAT_EQ(c->field_of_view(), 60.0f);
  EXPECT_EQ(safe->rect(), (ViewRect{0, 0, 1, 1}));
}

TEST_F(ResolutionTest, OtherCodesChangeIsOverwrittenNextFrame) {
  screen(720, 1280);
  cams[0]->field_of_view(30);
  // The size is the same as before, so this passes only if the view is written again without a
  // change of shape.
  screen(720, 1280);
  EXPECT_FLOAT_EQ(cams[0]->field_of_view(), 60.0f);
  EXPECT_FLOAT_EQ(resolution_manager::getFloatMutiplyToOne(1.175f, 0.5f), 1.0875f);
}

}  // namespace
}  // namespace unveil
