// Theora clips made by our encoder, decoded back: sizes, frame times, length, damage; the player
// on the game's clock; the letterbox fit.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>

#include "clip_encoder.h"
#include "content/splash_layout.h"
#include "engine/core/install.h"
#include "engine/render/gl_context.h"
#include "engine/render/gl_renderer.h"
#include "engine/core/world.h"
#include "engine/video/video_player.h"
#include "engine/render/gl_video_pass.h"
#include "engine/video/theora_stream.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/video.h"
#include "startup/splash_main.h"
#include "support/temp_path.h"

namespace unveil::testing {
namespace {

using video_detail::Stream;

// The player opens clips by path, so the encoded bytes must go to disk first. A failed write is
// recorded as a test failure, but the path is still returned.
std::string temp_clip(const std::string& name, const std::vector<uint8_t>& bytes) {
  std::string path = temp_path(name);
  EXPECT_TRUE(clip::write_file(path, bytes));
  return path;
}

// The clip is 40 by 30 at 10 frames a second with 20 frames, so it lasts 2.0 s and frame 3 is due
// at 0.3 s.
TEST(TheoraStream, DecodesEveryFrameAtItsTime) {
  auto s = Stream::open(clip::make_test_clip(40, 30, 10, 20), nullptr);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->width(), 40);  // the picture, not the 16-padded frame
  EXPECT_EQ(s->height(), 30);
  EXPECT_DOUBLE_EQ(s->frames_per_second(), 10.0);
  EXPECT_NEAR(s->length(), 2.0, 1e-9);
  int n = 0;
  while (s->next_frame()) {
    EXPECT_NEAR(s->frame_time(), n * 0.1, 1e-9) << "frame " << n;
    // Chroma is stored at half the size both ways, so a 40 by 30 picture has 20 by 15 colour
    // planes.
    video_detail::Plane y = s->plane(0), cb = s->plane(1);
    ASSERT_TRUE(y.data && cb.data);
    EXPECT_EQ(y.width, 40);
    EXPECT_EQ(cb.width, 20);
    EXPECT_EQ(cb.height, 15);
    ++n;
  }
  EXPECT_EQ(n, 20);
  // The loop ends both at the end of the clip and on a decoding error; the empty error text tells
  // them apart.
  EXPECT_TRUE(s->error().empty());
  EXPECT_DOUBLE_EQ(s->next_frame_time(), s->length());
}

TEST(TheoraStream, KeepsTheColourItWasGiven) {
  // Frame 0 of the test clip is rgb(0, 255, 128): BT.601 video-range luma 16 + 219 * 0.7376.
  auto s = Stream::open(clip::make_test_clip(32, 32, 10, 2), nullptr);
  ASSERT_TRUE(s && s->next_frame());
  video_detail::Plane y = s->plane(0);
  // The green and blue weights for 8-bit values; red is 0 and drops out. The sum is 16 + 128.55 +
  // 12.53, about 157.1.
  const double expected = 16 + (128.553 * 255 + 24.966 * 128) / 255.0;
  // Rows are stepped by stride, which may be larger than the width. The sample is at the middle of
  // the picture, and the tolerance of 4 allows for lossy compression.
  EXPECT_NEAR(y.data[16 * y.stride + 16], expected, 4.0);
}

TEST(TheoraStream, DamagedOrMissingClipsSayWhy) {
  std::vector<uint8_t> good = clip::make_test_clip(32, 32, 10, 5);
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
  };
  std::vector<uint8_t> noise(4000);
  // The pattern is the same on each run and starts 0, 138, 25, so it cannot pass for the OggS mark
  // that opens an Ogg stream.
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 7919 % 251);
  const Case cases[] = {
      {"empty", {}},
      {"noise", noise},
      {"cut inside the headers", std::vector<uint8_t>(good.begin(), good.begin() + 120)},
  };
  for (const Case& c : cases) {
    // A fresh string for each case, so a message left by the one before cannot satisfy the check.
    std::string why;
    EXPECT_FALSE(Stream::open(c.bytes, &why)) << c.what;
    EXPECT_FALSE(why.empty()) << c.what;
  }
  std::string why;
  EXPECT_FALSE(Stream::open_file("/nonexistent/clip.ogv", &why));
  EXPECT_NE(why.find("/nonexistent/clip.ogv"), std::string::npos) << why;
}

TEST(TheoraStream, TheSplashClipIsShortAndFullSize) {
  std::string why;
  auto s = Stream::open_file(resources::asset_root() + "/video/splash.ogv", &why);
  ASSERT_TRUE(s) << why;
  EXPECT_EQ(s->width(), 720);
  EXPECT_EQ(s->height(), 1280);
  EXPECT_GT(s->length(), 1.0);
  EXPECT_LE(s->length(), 2.0);
  int n = 0;
  while (s->next_frame()) ++n;
  EXPECT_TRUE(s->error().empty()) << s->error();
  // Rounded rather than cut, since a product a hair under a whole number would otherwise lose a
  // frame.
  EXPECT_EQ(n, static_cast<int>(std::lround(s->length() * s->frames_per_second())));
}

TEST(Letterbox, FitsThePictureInsideWithItsAspect) {
  // The wanted rectangle is in fractions of the screen, not pixels.
  struct Case {
    float aspect;
    int w, h;
    ViewRect want;
  };
  // On 1440 by 1280 the screen's aspect is 1.125, twice the picture's 0.5625, so the picture takes
  // half the width and starts at 0.25. An aspect of 0 gives the whole screen.
  const Case cases[] = {
      {720.0f / 1280.0f, 720, 1280, {0, 0, 1, 1}},
      {720.0f / 1280.0f, 1440, 2560, {0, 0, 1, 1}},
      {720.0f / 1280.0f, 1440, 1280, {0.25f, 0, 0.5f, 1}},     // a wider screen: bars at the sides
      {720.0f / 1280.0f, 720, 2560, {0, 0.25f, 1, 0.5f}},      // a taller one: bars above and below
      {0, 720, 1280, {0, 0, 1, 1}},
  };
  for (const Case& c : cases) {
    ViewRect r = render_detail::letterbox(c.aspect, c.w, c.h);
    EXPECT_NEAR(r.x, c.want.x, 1e-4f);
    EXPECT_NEAR(r.y, c.want.y, 1e-4f);
    EXPECT_NEAR(r.w, c.want.w, 1e-4f);
    EXPECT_NEAR(r.h, c.want.h, 1e-4f);
  }
}

// The world is emptied before and after each test, so no player outlives its test.
class VideoPlayerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    World::get().reset();
    time::set_time_scale(1);
    set_log_quiet(true);
  }
  void TearDown() override {
    // A test stopped by a failed ASSERT while the clock is paused would otherwise leave the next
    // one with a time scale of 0.
    time::set_time_scale(1);
    World::get().reset();
    set_log_quiet(false);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) World::get().frame(1.0f / 60);
  }
};

TEST_F(VideoPlayerTest, FollowsTheGameClockAndStopsAtTheEnd) {
  std::string path = temp_clip("player.ogv", clip::make_test_clip(32, 32, 10, 10));
  auto* vp = create_object("vp")->add_component<TheoraVideoPlayer>();
  vp->clip = VideoClip{path};
  vp->play();
  ASSERT_FALSE(vp->failed()) << vp->error();
  EXPECT_NEAR(vp->length(), 1.0, 1e-9);
  // After one step time() is still 0.0, the time of the first frame, and not 1/60.
  frames(1);
  EXPECT_EQ(vp->frames_decoded(), 1);
  EXPECT_DOUBLE_EQ(vp->time(), 0.0);
  frames(30);  // half a second: the frame of 0.5 s is on show
  EXPECT_NEAR(vp->time(), 0.5, 1e-9);
  time::set_time_scale(0);
  // Half a second of clip is left, so these 60 steps would reach the end if the pause did not
  // hold.
  frames(60);
  EXPECT_NEAR(vp->time(), 0.5, 1e-9) << "the pause stops playback";
  time::set_time_scale(1);
  // Forty steps make about 0.67 s, more than the 0.5 s left. The time must stop at the clip's
  // length, with each of the ten frames decoded once.
  frames(40);
  EXPECT_DOUBLE_EQ(vp->time(), vp->length());
  EXPECT_FALSE(vp->is_playing());
  EXPECT_EQ(vp->frames_decoded(), 10);
}

TEST_F(VideoPlayerTest, AMissingClipFailsWithItsPath) {
  std::vector<std::string> errors;
  // The sink holds a reference to the local vector, so it is removed before the first ASSERT can
  // leave the test.
  set_log_sink([&](LogLevel l, std::string_view s) {
    if (l == LogLevel::error) errors.emplace_back(s);
  });
  auto* vp = create_object("vp")->add_component<TheoraVideoPlayer>();
  // The name has no extension; the message is expected to show it with .ogv added.
  vp->clip = VideoClip{"video/no_such_clip"};
  vp->play();
  set_log_sink({});
  EXPECT_TRUE(vp->failed());
  EXPECT_FALSE(vp->is_playing());
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("no_such_clip.ogv"), std::string::npos) << errors[0];
  // Running on after the failure must not move the time.
  frames(3);
  EXPECT_DOUBLE_EQ(vp->time(), 0.0);
}

}  // namespace
}  // namespace unveil::testing

namespace unveil::testing {
namespace {

// The splash scene drawn for real: the clip's frame fills a screen of its shape and sits between
// bars of its background colour on a wider one. Writes splash.png to $UNVEIL_UI_SHOTS when set.
class VideoRenderTest : public VideoPlayerTest {
 protected:
  // Builds a context, renderer and scene of its own for each call, because the screen size
  // differs, and takes all of them down again before returning the pixels.
  Image draw_splash(int w, int h, int frame_count) {
    GlContextOptions o;
    o.width = w;
    o.height = h;
    o.hidden = true;
    std::string why;
    auto context = GlContext::create(o, &why);
    auto renderer = context ? make_gl_renderer(*context, {}, &why) : nullptr;
    if (!renderer) {
      // GTEST_SKIP cannot be used in a function that returns a value, so the reason is kept for
      // the test to act on.
      skipped_ = why;
      return {};
    }
    // Installed before the scene is built and the clip played, so both run with this renderer in
    // place.
    install_renderer(renderer.get());
    build_splash_scene();
    // The layout's player alone: the splash's own logic would load the game when the clip ends.
    find_object("splash")->get_component<splash_main>()->set_enabled(false);
    auto* vp = find_object("splash")->get_component<TheoraVideoPlayer>();
    vp->clip = VideoClip{kSplashClip};
    vp->play();
    frames(frame_count);
    EXPECT_FALSE(vp->failed()) << vp->error();
    EXPECT_GT(vp->frames_decoded(), 0);
    RenderList list;
    fill_render_list(list);
    renderer->begin_frame(w, h);
    renderer->submit(list);
    renderer->end_frame();
    Image img;
    EXPECT_TRUE(renderer->read_pixels(img));
    EXPECT_EQ(renderer->stats().video_quads, 1);
    World::get().reset();  // the player's textures go before the renderer
    // The renderer is a local about to be destroyed, so the installed pointer must be cleared
    // first.
    install_renderer(nullptr);
    return img;
  }
  std::string skipped_;
};

TEST_F(VideoRenderTest, TheSplashFrameFillsItsScreenAndIsLetterboxedOnOthers) {
  Image full = draw_splash(720, 1280, 90);  // 1.5 s: the settled title
  // Must come before any pixel is read, since without a renderer the picture is empty.
  if (!skipped_.empty()) GTEST_SKIP() << "no GL context: " << skipped_;
  if (const char* dir = std::getenv("UNVEIL_UI_SHOTS"); dir && *dir) write_png(full, std::string(dir) + "/splash.png");
  // The sky at the top is the clip's lavender; the title in the middle is white.
  color sky = full.pixel(360, 20);
  EXPECT_NEAR(sky.r, 0xbc / 255.0f, 0.06f);
  EXPECT_NEAR(sky.g, 0xb1 / 255.0f, 0.06f);
  EXPECT_NEAR(sky.b, 0xf0 / 255.0f, 0.06f);
  int white = 0;
  // Of 130 points along the row, more than 20 must be white. Red and blue are both tested, and the
  // lavender sky fails on red at about 0.74.
  for (int x = 100; x < 620; x += 4) white += full.pixel(x, 625).r > 0.95f && full.pixel(x, 625).b > 0.95f;
  EXPECT_GT(white, 20) << "the title is drawn";

  // The picture is 720 wide and runs from x 360 to 1080, so x 20 lies in the left bar and x 720 in
  // the picture's middle.
  Image wide = draw_splash(1440, 1280, 10);
  color bar = wide.pixel(20, 640), picture = wide.pixel(720, 20);
  // The bar is a flat colour that never went through the video codec, so its tolerance is tighter
  // than the sky's.
  EXPECT_NEAR(bar.r, 0xb9 / 255.0f, 0.02f) << "the bar is the player's background colour";
  EXPECT_NEAR(bar.b, 0xe6 / 255.0f, 0.02f);
  EXPECT_NEAR(picture.b, 0xf0 / 255.0f, 0.06f) << "the picture is centred";
}

}  // namespace
}  // namespace unveil::testing
