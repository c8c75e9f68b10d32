// Labels of one size group are painted at one size, the smallest any shown member fits at; a
// hidden member does not pull the others down.
#include <algorithm>

#include "uikit/uikit_fixture.h"

namespace unveil::testing {
namespace {

class LabelGroupTest : public PaintTest {
 protected:
  text* caption(const char* name, vec2 pos, const char* s, int group) {
    Object* o = rect(root, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {220, 80});
    auto* t = o->add_component<text>();
    t->font = fonts::sans_bold();
    t->font_size = 40;
    t->wrap = false;
    t->shrink_to_fit = true;
    t->min_font_size = 10;
    t->size_group = group;
    t->set_text(s);
    return t;
  }
  /// The tallest glyph quad inside `t`'s rectangle: the capitals' height at the size it is set.
  float tallest(const RenderList& list, const text* t) {
    const Rect r = t->object()->get_component<rect_transform>()->screen_rect();
    float h = 0;
    for (const ScreenQuad& q : list.screen_quads)
      if (r.contains({q.x + q.w * 0.5f, q.y + q.h * 0.5f})) h = std::max(h, q.h);
    return h;
  }
};

TEST_F(LabelGroupTest, TheButtonsOfOneGroupShareTheSmallestFit) {
  if (!fonts::available(fonts::sans_bold())) GTEST_SKIP() << "Noto fonts missing";
  text* yes = caption("yes", {-150, 0}, "OK", 1);
  text* no = caption("no", {150, 0}, "OK OK OK OK OK", 1);
  text* alone = caption("alone", {0, 200}, "OK", 0);
  frames(1);
  RenderList list = paint();
  ASSERT_GT(tallest(list, alone), 0);
  EXPECT_LT(tallest(list, no), tallest(list, alone) - 4) << "the long caption shrinks to fit";
  EXPECT_NEAR(tallest(list, yes), tallest(list, no), 1.0f) << "its partner follows it down";
  no->object()->set_active(false);
  frames(1);
  list = paint();
  EXPECT_NEAR(tallest(list, yes), tallest(list, alone), 1.0f) << "a hidden partner pulls nothing";
}

}  // namespace
}  // namespace unveil::testing
