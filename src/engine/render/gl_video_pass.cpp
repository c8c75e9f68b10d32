/*
 * Draws video pictures by clearing the target to a background colour and converting three planes
 * to RGB on a quad fitted by letterbox. init must succeed before draw does anything, and release
 * returns the pass to that idle state. The planes are looked up anew through texture_of on each
 * draw, so the pass owns only its program and vertex array.
 */
#include "engine/render/gl_video_pass.h"

#include <algorithm>

#include "engine/render/gl_shaders.h"

namespace unveil::render_detail {
namespace {

// A unit quad from gl_VertexID, placed by u_rect (x, y, w, h in clip space 0..1).
const char* kVideoVs = R"(#version 300 es
uniform vec4 u_rect;
out vec2 v_uv;
void main() {
  vec2 c = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1));
  v_uv = vec2(c.x, 1.0 - c.y);
  vec2 p = u_rect.xy + c * u_rect.zw;
  gl_Position = vec4(p * 2.0 - 1.0, 0.0, 1.0);
}
)";

// BT.601 video range: Y' in 16..235, Cb and Cr in 16..240 around 128.
const char* kVideoFs = R"(#version 300 es
precision mediump float;
in vec2 v_uv;
uniform sampler2D u_luma;
uniform sampler2D u_blue;
uniform sampler2D u_red;
out vec4 o_color;
void main() {
  float y = (texture(u_luma, v_uv).r - 0.0625) * 1.1644;
  float cb = texture(u_blue, v_uv).r - 0.5;
  float cr = texture(u_red, v_uv).r - 0.5;
  vec3 rgb = vec3(y + 1.5960 * cr, y - 0.3918 * cb - 0.8130 * cr, y + 2.0172 * cb);
  o_color = vec4(clamp(rgb, 0.0, 1.0), 1.0);
}
)";

}  // namespace

// A picture of aspect 2 in a 400 x 400 target gets h = 1 / 2 = 0.5 and y = 0.25. One of aspect 1
// in 800 x 400 gets w = 1 / 2 = 0.5 and x = 0.25. Fields not set here, and all of them on
// non-positive input, keep ViewRect's defaults.
ViewRect letterbox(float aspect, int width, int height) {
  if (aspect <= 0 || width <= 0 || height <= 0) return {};
  const float target = static_cast<float>(width) / static_cast<float>(height);
  ViewRect r;
  if (aspect > target) {  // wider than the target: bars above and below
    r.h = target / aspect;
    r.y = (1 - r.h) * 0.5f;
  } else {  // taller: bars at the sides
    r.w = aspect / target;
    r.x = (1 - r.w) * 0.5f;
  }
  return r;
}

bool VideoPass::init(std::string* error) {
  // The fragment shader stretches video range to full range: a luma sample of 235 reads as 0.9216,
  // and (0.9216 - 0.0625) * 1.1644 is about 1.
  program_ = link_program(kVideoVs, kVideoFs, "video", error);
  if (!program_) return false;
  rect_ = glGetUniformLocation(program_, "u_rect");
  luma_ = glGetUniformLocation(program_, "u_luma");
  blue_ = glGetUniformLocation(program_, "u_blue");
  red_ = glGetUniformLocation(program_, "u_red");
  glUseProgram(program_);
  // Sampler units are stored in the program, so setting them once is enough. They must match the
  // order of the planes array in draw.
  glUniform1i(luma_, 0);
  glUniform1i(blue_, 1);
  glUniform1i(red_, 2);
  glUseProgram(0);
  // The vertex array stays empty because the shader derives its corners from gl_VertexID.
  glGenVertexArrays(1, &vao_);
  return true;
}

void VideoPass::release() {
  if (program_) glDeleteProgram(program_);
  if (vao_) glDeleteVertexArrays(1, &vao_);
  program_ = vao_ = 0;
}

int VideoPass::draw(const RenderList& list, int width, int height,
                    const std::function<GLuint(TextureId)>& texture_of) {
  // Returning here leaves GL state untouched, unlike the full path, which ends with depth testing
  // on and culling and blending off.
  if (list.video_quads.empty() || !program_) return 0;
  int calls = 0;
  glViewport(0, 0, width, height);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
  for (const VideoQuad& q : list.video_quads) {
    // glClear ignores the viewport but obeys the scissor, so the scissor confines the background
    // to this target's area. Every quad clears that whole area, so a later one covers those before
    // it.
    glEnable(GL_SCISSOR_TEST);
    glScissor(0, 0, width, height);
    glClearColor(q.background.r, q.background.g, q.background.b, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    GLuint y = texture_of(q.luma), b = texture_of(q.chroma_blue), r = texture_of(q.chroma_red);
    if (!y || !b || !r) continue;  // no frame yet: the background alone
    ViewRect fit = letterbox(q.aspect, width, height);
    glUseProgram(program_);
    glUniform4f(rect_, fit.x, fit.y, fit.w, fit.h);
    GLuint planes[3] = {y, b, r};
    for (int i = 0; i < 3; ++i) {
      glActiveTexture(GL_TEXTURE0 + static_cast<GLenum>(i));
      glBindTexture(GL_TEXTURE_2D, planes[i]);
    }
    // Leaves unit 0 active, so that later code binding a texture without choosing a unit does not
    // hit the red plane's.
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(vao_);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ++calls;
  }
  glBindVertexArray(0);
  glEnable(GL_DEPTH_TEST);
  return calls;
}

}  // namespace unveil::render_detail
