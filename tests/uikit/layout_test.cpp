/*
 * Checks where rectangles under a canvas of 720 x 1280 reference units land in pixels and in world
 * space. Tests hang objects under the fixture's root, set anchors, pivot, position and size delta,
 * then read the result through screen_rect(), rect() or world_position(). Pixel rectangles have y
 * growing upwards. screen() sets the size the canvas scale is worked out from, so it comes before
 * the read that depends on it.
 */
#include "uikit/uikit_fixture.h"

namespace unveil::testing {
namespace {

struct LayoutCase {
  const char* what;
  vec2 amin, amax, pivot, pos, size;
  Rect on_720x1280;   // pixels
  Rect on_1080x2340;  // pixels (canvas 720 x 1560 units at 1.5 px per unit)
};

// Anchor gap plus size delta gives the size, and the pivot shares out the difference: stretched,
// 720 - 40 = 680 wide and 1280 - 40 = 1240 high, at x = 0.3 * 40 = 12 and y = 0.7 * 40 = 28.
const LayoutCase kCases[] = {
    {"centred point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50},
     {310, 615, 100, 50}, {465, 1132.5f, 150, 75}},
    {"top-left corner", {0, 1}, {0, 1}, {0, 1}, {20, -30}, {200, 100},
     {20, 1150, 200, 100}, {30, 2145, 300, 150}},
    {"stretched with margins", {0, 0}, {1, 1}, {0.3f, 0.7f}, {0, 0}, {-40, -40},
     {12, 28, 680, 1240}, {18, 42, 1020, 2280}},  // the size delta shrinks about the pivot
    {"bottom bar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 50}, {-100, 120},
     {50, 50, 620, 120}, {75, 75, 930, 180}},
    {"right edge", {1, 0.5f}, {1, 0.5f}, {1, 0.5f}, {-10, 0}, {80, 80},
     {630, 600, 80, 80}, {945, 1110, 120, 120}},
};

void expect_rect(const Rect& got, const Rect& want, const std::string& what) {
  EXPECT_NEAR(got.x, want.x, 1e-3f) << what;
  EXPECT_NEAR(got.y, want.y, 1e-3f) << what;
  EXPECT_NEAR(got.w, want.w, 1e-3f) << what;
  EXPECT_NEAR(got.h, want.h, 1e-3f) << what;
}

TEST_F(UiTest, AnchorsPivotAndOffsetsPlaceRectanglesOnBothScreens) {
  for (const auto& c : kCases) {
    Object* o = create_object(c.what, root);
    auto* rt = o->add_component<rect_transform>();
    rt->anchor_min = c.amin;
    rt->anchor_max = c.amax;
    rt->pivot = c.pivot;
    rt->anchored_position = c.pos;
    rt->size_delta = c.size;
    // The fields stay as set and only the screen changes, so screen_rect() must not keep its first
    // answer.
    screen(720, 1280);
    expect_rect(rt->screen_rect(), c.on_720x1280, std::string(c.what) + " on 720x1280");
    screen(1080, 2340);
    expect_rect(rt->screen_rect(), c.on_1080x2340, std::string(c.what) + " on 1080x2340");
  }
}

TEST_F(UiTest, CanvasScaleFollowsTheMatchMode) {
  struct Case { canvas::screen_match mode; float match; float w, h, scale; };
  // expand takes the smaller of the width and height ratios to 720 x 1280, shrink the larger: 1.5
  // and 1.828125 for 1080 x 2340. A match of 0.5 takes their geometric mean, sqrt(1.5 * 1.828125)
  // = 1.6559, where the plain average would be 1.6641.
  const Case cases[] = {
      {canvas::screen_match::expand, 0, 720, 1280, 1},
      {canvas::screen_match::expand, 0, 1080, 1920, 1.5f},
      {canvas::screen_match::expand, 0, 1080, 2340, 1.5f},
      {canvas::screen_match::expand, 0, 1280, 720, 0.5625f},
      {canvas::screen_match::shrink, 0, 1080, 2340, 1.828125f},
      {canvas::screen_match::match_width_or_height, 0, 1080, 2340, 1.5f},
      {canvas::screen_match::match_width_or_height, 1, 1080, 2340, 1.828125f},
      {canvas::screen_match::match_width_or_height, 0.5f, 1080, 2340, 1.6559f},
  };
  for (const auto& c : cases) {
    cv->match_mode = c.mode;
    cv->match_width_or_height = c.match;
    EXPECT_NEAR(cv->scale_factor(c.w, c.h), c.scale, 1e-3f) << c.w << "x" << c.h << " match " << c.match;
  }
  screen(1080, 2340);
  cv->match_mode = canvas::screen_match::expand;
  Rect r = cv->canvas_rect();
  EXPECT_NEAR(r.w, 720, 1e-3f);
  EXPECT_NEAR(r.h, 1560, 1e-3f);
}

TEST_F(UiTest, SizeWithCurrentAnchorsKeepsAnchorsAndPivot) {
  Object* parent = rect(root, "parent", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
  Object* child = create_object("child", parent);
  auto* rt = child->add_component<rect_transform>();
  rt->anchor_min = {0.25f, 0};
  rt->anchor_max = {0.75f, 1};
  rt->pivot = {0, 0.5f};
  rt->size_delta = {0, 0};
  Rect before = rt->rect();
  // The anchors span half of the parent's 400, so 300 wide needs a size delta of 100; with the
  // pivot at x = 0 it all goes to the right.
  rt->set_size_with_current_anchors(rect_transform::axis::horizontal, 300);
  Rect after = rt->rect();
  EXPECT_EQ(rt->anchor_min, vec2(0.25f, 0));
  EXPECT_EQ(rt->anchor_max, vec2(0.75f, 1));
  EXPECT_FLOAT_EQ(after.w, 300);
  EXPECT_FLOAT_EQ(after.x, before.x);  // the pivot (left edge) stays
  EXPECT_FLOAT_EQ(after.h, before.h);
}

TEST_F(UiTest, ZeroOffsetsFillTheAnchoredAreaExactly) {
  Object* parent = rect(root, "parent", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 200});
  Object* child = rect(parent, "child", {0.5f, 0.5f}, {0.3f, 0.6f}, {13, -7}, {50, 60});
  auto* rt = child->get_component<rect_transform>();
  rt->anchor_min = {0.1f, 0.2f};
  rt->anchor_max = {0.9f, 0.7f};
  // With both corners on their anchors the child is 0.8 * 400 = 320 by 0.5 * 200 = 100, whatever
  // pivot, position and size it started with.
  rt->set_offset_min({0, 0});
  rt->set_offset_max({0, 0});
  Rect pr = parent->get_component<rect_transform>()->rect();
  Rect r = rt->rect();
  EXPECT_NEAR(r.x, pr.x + 0.1f * pr.w, 1e-3f);
  EXPECT_NEAR(r.y, pr.y + 0.2f * pr.h, 1e-3f);
  EXPECT_NEAR(r.w, 0.8f * pr.w, 1e-3f);
  EXPECT_NEAR(r.h, 0.5f * pr.h, 1e-3f);
}

TEST_F(UiTest, ScaleShrinksTheSubtreeAboutThePivot) {
  Object* parent = rect(root, "parent", {0.5f, 0.5f}, {0, 0}, {0, 0}, {200, 100});
  parent->set_local_scale({0.5f, 0.5f, 1});
  Object* child = rect(parent, "child", {1, 1}, {1, 1}, {0, 0}, {40, 40});
  Rect p = parent->get_component<rect_transform>()->screen_rect();
  Rect c = child->get_component<rect_transform>()->screen_rect();
  expect_rect(p, {360, 640, 100, 50}, "parent");  // pivot at its bottom-left stays at the centre
  // Half scale puts the parent's top-right corner at (460, 690). The child, 20 x 20 by the same
  // scale, hangs from there: 460 - 20 = 440 and 690 - 20 = 670.
  expect_rect(c, {440, 670, 20, 20}, "child in the parent's top-right corner");
}

TEST_F(UiTest, SafeAreaKeepsContentInsideTheDeviceSafeArea) {
  screen(1080, 2340);
  device_.set_safe_area({0, 90, 1080, 2160});
  Object* safe = create_object("safe", root);
  safe->add_component<rect_transform>();
  safe->add_component<safe_area>();
  // The component gets a frame to act before its rectangle is read.
  frames(1);
  Rect r = safe->get_component<rect_transform>()->screen_rect();
  expect_rect(r, {0, 90, 1080, 2160}, "safe area");
}

}  // namespace
}  // namespace unveil::testing

namespace unveil::testing {

// The UI's world: the canvas centre at the origin, canvas::world_scale world units per unit, on
// any screen size; setting a world position moves the pivot there, under a mirrored parent too.
TEST_F(UiTest, WorldPositionMapsThePivotAndSettingItMovesThere) {
  struct Case {
    int w, h;
    bool mirrored_parent;
  };
  for (Case c : {Case{720, 1280, false}, Case{1440, 2560, false}, Case{1080, 2400, true}}) {
    screen(c.w, c.h);
    Object* parent = rect(root, "parent", {0.5f, 1}, {0.5f, 1}, {0, -100}, {600, 900});
    if (c.mirrored_parent) parent->set_local_scale({-1, 1, 1});
    Object* o = rect(parent, "o", {0, 1}, {0.5f, 0.5f}, {150, -200}, {100, 50});
    auto* rt = o->get_component<rect_transform>();
    const float f = cv->scale_factor();
    const Rect r = rt->screen_rect();
    const vec3 p = rt->world_position();
    // o's pivot is its middle, so the pixel rectangle's centre is the expected point. At 720 x
    // 1280 that is (210, 980), or (-150 / 128, 340 / 128) in the world; 1440 x 2560 doubles pixels
    // and f alike and keeps it, and the mirrored parent turns x into 150 / 128.
    EXPECT_NEAR(p.x, (r.center().x - c.w * 0.5f) / f / 128, 1e-4f) << c.w;
    EXPECT_NEAR(p.y, (r.center().y - c.h * 0.5f) / f / 128, 1e-4f) << c.w;
    EXPECT_GT(r.w, 0) << "a mirrored rectangle keeps a positive size";
    rt->set_world_position({0.5f, -1.25f, 7});
    EXPECT_NEAR(rt->world_position().x, 0.5f, 1e-4f) << c.w;
    EXPECT_NEAR(rt->world_position().y, -1.25f, 1e-4f) << c.w;
    destroy(parent);
    frames();
  }
}

}  // namespace unveil::testing
