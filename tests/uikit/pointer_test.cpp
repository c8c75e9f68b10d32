// The event system: raycasts per finger, button clicks, scroll drags and inertia.
#include "engine/core/input_state.h"
#include "uikit/uikit_fixture.h"
#include "engine/ui/event_system.h"

namespace unveil::testing {
namespace {

TEST_F(UiTest, PointerOverUiIsAskedPerFinger) {
  int clicks = 0;
  button* b = make_button(root, "bt", {0, 0}, 120, &clicks);
  vec2 on = center_px(b->object()), off{50, 50};
  // Both fingers go down in the same frame, 0 beside the button and 3 on it, so one answer shared
  // by all touches would be wrong for one of them.
  input::queue_pointer_down(0, off);
  input::queue_pointer_down(3, on);
  frames(1);
  EXPECT_FALSE(ui::is_pointer_over(0));
  EXPECT_TRUE(ui::is_pointer_over(3));
  EXPECT_FALSE(ui::is_pointer_over(7)) << "no touch has finger 7";
  EXPECT_EQ(ui::raycast(on), b->object());
}

TEST_F(UiTest, RaycastSkipsHiddenNonBlockingAndClippedGraphics) {
  button* b = make_button(root, "bt", {0, 0}, 120, nullptr);
  vec2 p = center_px(b->object());
  Object* label = rect(b->object(), "label", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 40});
  label->add_component<text>()->set_text("tap");  // labels do not block by default
  EXPECT_EQ(ui::raycast(p), b->object());

  Object* cover = rect(root, "cover", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {300, 300});
  auto* img = cover->add_component<image>();
  EXPECT_EQ(ui::raycast(p), cover) << "a later sibling is drawn on top";
  img->raycast_target = false;
  EXPECT_EQ(ui::raycast(p), b->object());
  // raycast_target goes back on once the cover is inactive, so being inactive is the one thing
  // left that keeps it from being hit.
  cover->set_active(false);
  img->raycast_target = true;
  EXPECT_EQ(ui::raycast(p), b->object());

  Object* mask = rect(root, "mask", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 300}, {100, 100});
  mask->add_component<rect_mask>();
  // The -300 undoes the mask's 300, so this graphic lies over p and, coming later than the button,
  // would win there. The mask's own 100 x 100 ends 250 units above p.
  Object* spill = rect(mask, "spill", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, -300}, {120, 120});
  spill->add_component<image>();
  EXPECT_EQ(ui::raycast(p), b->object()) << "outside its mask a graphic is not hit";
}

TEST_F(UiTest, TheMouseHoversAButtonAndAFingerLeavesNoHoverBehind) {
  button* b = make_button(root, "bt", {0, 0}, 120, nullptr);
  const vec2 p = center_px(b->object());
  input::queue_pointer_down(2, p);  // a tap by a finger: its position becomes the pointer's
  frames(1);
  input::queue_pointer_up(2, p);
  frames(2);
  // Without the pointer's position over the button, the missing hover below would prove nothing.
  ASSERT_EQ(input::mouse_position(), p);
  EXPECT_FALSE(b->is_hovered());
  input::queue_pointer_move(0, p + vec2(1, 0));  // the mouse comes by
  frames(1);
  EXPECT_TRUE(b->is_hovered());
}

TEST_F(UiTest, ButtonClicksOnceWhenReleasedInside) {
  int clicks = 0;
  button* b = make_button(root, "bt", {0, 0}, 120, &clicks);
  vec2 p = center_px(b->object());
  input::queue_pointer_down(0, p);
  frames(1);
  EXPECT_TRUE(b->is_pressed());
  EXPECT_EQ(clicks, 0) << "a press alone does not click";
  frames(10);
  EXPECT_NEAR(b->feedback_scale(), 0.96f, 1e-3f);
  EXPECT_LT(b->feedback_tint(), 1.0f);
  // 10 pixels off the centre is still inside the button, so this counts as a release on it.
  input::queue_pointer_up(0, p + vec2(10, 0));
  frames(3);
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(b->is_pressed());

  input::queue_pointer_down(0, p);
  frames(1);
  input::queue_pointer_move(0, {20, 20});
  frames(1);
  EXPECT_FALSE(b->is_pressed()) << "dragged off, the button lets go";
  input::queue_pointer_up(0, {20, 20});
  frames(1);
  EXPECT_EQ(clicks, 1) << "released outside: no click";

  // The tap at (20, 20) misses and leaves the count at 1, so the second click is finger 1's alone.
  // Its press and release are queued before one frame runs, so the button can't count on seeing
  // the press in an earlier frame.
  input::queue_pointer_down(0, {20, 20});
  input::queue_pointer_up(0, {20, 20});
  frames(1);
  input::queue_pointer_down(1, p);
  input::queue_pointer_up(1, p);
  frames(1);
  EXPECT_EQ(clicks, 2) << "a tap within one frame still clicks, once";

  b->interactable = false;
  input::queue_pointer_down(0, p);
  frames(1);
  input::queue_pointer_up(0, p);
  frames(1);
  EXPECT_EQ(clicks, 2);
  // interactable is still false here: it stops pointers, not click().
  b->click();
  EXPECT_EQ(clicks, 3) << "a click from code runs the handlers";
}

TEST_F(UiTest, ButtonsAnswerWhileTimeStandsStill) {
  int clicks = 0;
  button* b = make_button(root, "bt", {0, 0}, 120, &clicks);
  time::set_time_scale(0);
  vec2 p = center_px(b->object());
  input::queue_pointer_down(0, p);
  frames(8);
  EXPECT_LT(b->feedback_scale(), 0.97f);
  input::queue_pointer_up(0, p);
  frames(1);
  EXPECT_EQ(clicks, 1);
  // The time scale is global, so it is put back for later tests. The checks above are EXPECTs,
  // which don't return, so a failed one doesn't skip this line.
  time::set_time_scale(1);
}

struct ScrollWorld {
  scroll_rect* scroll;
  rect_transform* content;
  button* item;
};

// Content of 3000 in a view of 600 leaves 2400 units to scroll. The item, 1200 above the content's
// middle, is 300 below its top and so starts in the middle of the view. The view's image gives a
// finger something to hit beside the item.
ScrollWorld make_scroll(UiTest& t, Object* root, int* clicks) {
  Object* view = t.rect(root, "view", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 600});
  view->add_component<image>();
  view->add_component<rect_mask>();
  auto* s = view->add_component<scroll_rect>();
  Object* content = t.rect(view, "content", {0.5f, 1}, {0.5f, 1}, {0, 0}, {400, 3000});
  s->content = content->get_component<rect_transform>();
  button* item = t.make_button(content, "item", {0, 1200}, 150, clicks);  // near the content's top
  return {s, s->content.get(), item};
}

TEST_F(UiTest, ScrollDragMovesContentAndCancelsThePress) {
  int clicks = 0;
  auto w = make_scroll(*this, root, &clicks);
  vec2 p = center_px(w.item->object());
  input::queue_pointer_down(0, p);
  frames(1);
  EXPECT_TRUE(w.item->is_pressed());
  for (int i = 1; i <= 10; ++i) {
    input::queue_pointer_move(0, p + vec2(0, 12.0f * i));
    frames(1);
  }
  EXPECT_FALSE(w.item->is_pressed());
  EXPECT_TRUE(w.scroll->is_dragging());
  EXPECT_GT(w.content->anchored_position.y, 90) << "the content follows the finger up";
  // The item has moved along with the finger for more than 90 of the 120 pixels, so the release
  // still lands on it. Only the press cancelled by the drag keeps the count at 0.
  input::queue_pointer_up(0, p + vec2(0, 120));
  frames(1);
  EXPECT_EQ(clicks, 0) << "a drag is not a click";
}

TEST_F(UiTest, ScrollInertiaDecaysAndStops) {
  auto w = make_scroll(*this, root, nullptr);
  // The view reaches from 340 to 940 in y and the item from 565 to 715, so this drag starts on the
  // view itself.
  vec2 p{360, 500};
  input::queue_pointer_down(0, p);
  frames(1);
  for (int i = 1; i <= 6; ++i) {
    input::queue_pointer_move(0, p + vec2(0, 30.0f * i));
    frames(1);
  }
  input::queue_pointer_up(0, p + vec2(0, 180));
  frames(1);
  float v0 = w.scroll->velocity;
  ASSERT_GT(v0, 500) << "a flick leaves the list moving";
  float y = w.content->anchored_position.y;
  frames(30);
  float v1 = w.scroll->velocity;
  EXPECT_GT(w.content->anchored_position.y, y) << "it keeps moving after the release";
  EXPECT_LT(v1, v0 * 0.5f);
  EXPECT_GT(v1, 0);
  frames(400);
  // Compared exactly: the decay has to end in a true 0, or the list would creep on at an ever
  // smaller speed.
  EXPECT_EQ(w.scroll->velocity, 0) << "and comes to rest";
  float rest = w.content->anchored_position.y;
  frames(10);
  EXPECT_EQ(w.content->anchored_position.y, rest);
}

TEST_F(UiTest, ScrollSpringsBackInsideItsBounds) {
  auto w = make_scroll(*this, root, nullptr);
  vec2 p{360, 800};
  input::queue_pointer_down(0, p);
  frames(1);
  for (int i = 1; i <= 10; ++i) {
    input::queue_pointer_move(0, p - vec2(0, 30.0f * i));  // pull the top down, past the bound
    frames(1);
  }
  float pulled = w.content->anchored_position.y;
  EXPECT_LT(pulled, 0);
  // Following the finger all the way would give -300; the bound has to hold back more than 20 of
  // that.
  EXPECT_GT(pulled, -300 + 20) << "past the bound the content follows only part of the way";
  input::queue_pointer_up(0, p - vec2(0, 300));
  frames(120);
  EXPECT_NEAR(w.content->anchored_position.y, 0, 0.1f);
  EXPECT_FLOAT_EQ(w.scroll->vertical_normalized_position(), 1);
}

}  // namespace
}  // namespace unveil::testing
