// A page's safe area from the browser's insets, and the SDL device keeping it inside its window.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "engine/device/page_safe_area.h"
#include "engine/device/sdl_device.h"

namespace unveil {
namespace {

struct Case {
  const char* what;
  PageGeometry page;
  SafeArea want;
};
std::ostream& operator<<(std::ostream& o, const Case& c) { return o << c.what; }

const float kNaN = std::numeric_limits<float>::quiet_NaN();

class PageSafeArea : public ::testing::TestWithParam<Case> {};

TEST_P(PageSafeArea, IsTheCanvasLessWhatTheInsetsCover) {
  const Case& c = GetParam();
  const SafeArea a = page_safe_area(c.page);
  EXPECT_EQ(a.x, c.want.x);
  EXPECT_EQ(a.y, c.want.y);
  EXPECT_EQ(a.width, c.want.width);
  EXPECT_EQ(a.height, c.want.height);
}

INSTANTIATE_TEST_SUITE_P(
    Pages, PageSafeArea,
    ::testing::Values(
        Case{"a phone without insets", {390, 844, 0, 0, 390, 844, 0, 0, 0, 0, 1170, 2532}, {0, 0, 1170, 2532}},
        // 47 CSS px of status bar and notch, 34 of home indicator, 3 device pixels each.
        Case{"a notched phone", {390, 844, 0, 0, 390, 844, 47, 0, 34, 0, 1170, 2532}, {0, 102, 1170, 2289}},
        Case{"the same at one pixel each", {390, 844, 0, 0, 390, 844, 47, 0, 34, 0, 390, 844}, {0, 34, 390, 763}},
        Case{"a canvas drawn at half its CSS size", {390, 844, 0, 0, 390, 844, 47, 0, 34, 0, 195, 422},
             {0, 17, 195, 381}},
        Case{"side insets cut the sides", {390, 844, 0, 0, 390, 844, 0, 12, 0, 20, 390, 844}, {20, 0, 358, 844}},
        // A wide window's portrait column stands clear of the side insets.
        Case{"a column clear of the sides", {1280, 720, 437.5f, 0, 405, 720, 0, 44, 21, 44, 405, 720},
             {0, 21, 405, 699}},
        Case{"insets that cover everything", {390, 844, 0, 0, 390, 844, 500, 0, 500, 0, 390, 844}, {0, 0, 390, 844}},
        Case{"negative insets", {390, 844, 0, 0, 390, 844, -10, -10, -10, -10, 390, 844}, {0, 0, 390, 844}},
        Case{"an inset that is not a number", {390, 844, 0, 0, 390, 844, kNaN, 0, 34, 0, 390, 844}, {0, 0, 390, 844}},
        Case{"a canvas with no size yet", {390, 844, 0, 0, 0, 0, 47, 0, 34, 0, 390, 844}, {0, 0, 390, 844}}));

TEST(SdlDeviceSafeArea, IsTheWholeWindowUntilSetAndStaysInsideIt) {
  SdlDevice d;
  d.set_window_size(390, 844);
  EXPECT_EQ(d.safe_area().height, 844);
  d.set_safe_area({0, 34, 390, 763});
  EXPECT_EQ(d.safe_area().y, 34);
  EXPECT_EQ(d.safe_area().height, 763);
  d.set_window_size(390, 600);  // a smaller window cuts an area set for the larger one
  EXPECT_EQ(d.safe_area().y, 34);
  EXPECT_EQ(d.safe_area().height, 566);
  d.set_safe_area({});
  EXPECT_EQ(d.safe_area().height, 600);
}

}  // namespace
}  // namespace unveil
