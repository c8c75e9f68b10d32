// The renderer's GL error check: in tests (UNVEIL_GL_CHECKS=1, set for every test process) an
// error made during a frame is logged at that frame's end, with its code.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/gl.h"
#include "engine/render/gl_context.h"
#include "engine/render/gl_renderer.h"
#include "platform/log.h"

namespace unveil {
namespace {

TEST(GlErrorCheck, AnErrorInAFrameIsLoggedWhenThatFrameEnds) {
  GlContextOptions o;
  o.width = 16;
  o.height = 16;
  o.hidden = true;
  std::string error;
  auto context = GlContext::create(o, &error);
  if (!context) GTEST_SKIP() << "no GL context: " << error;
  auto renderer = make_gl_renderer(*context, {}, &error);
  ASSERT_TRUE(renderer) << error;
  std::vector<std::string> lines;
  set_log_sink([&](LogLevel, std::string_view line) { lines.emplace_back(line); });
  set_log_quiet(true);
  // Frames without an error log nothing; then a frame with one, a frame or two later (the
  // check does not wait for a second to pass).
  for (int frame = 0; frame < 3; ++frame) {
    renderer->begin_frame(16, 16);
    if (frame == 2) glEnable(0x7fff);  // not a capability: GL_INVALID_ENUM
    renderer->end_frame();
    if (frame < 2) {
      EXPECT_TRUE(lines.empty()) << lines.front();
    }
  }
  set_log_quiet(false);
  set_log_sink({});
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "render: GL error 0x0500 during a frame");
}

}  // namespace
}  // namespace unveil
