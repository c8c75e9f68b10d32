/*
 * Creates, resizes and frees the framebuffers that frames and shadows are drawn into. For both
 * targets, ensure keeps matching buffers and otherwise releases and rebuilds them, leaving the new
 * framebuffer bound. A frame is drawn into draw_fbo, then resolve copies it to the single-sample
 * buffer, and only after that is the resolved colour current. Creation and release, including the
 * destructors, need the GL context to be current.
 */
#include "engine/render/gl_targets.h"

namespace unveil::render_detail {

namespace {
// Checks whichever framebuffer is bound, so it must run before another one is bound.
bool complete(const char* what, std::string* error) {
  GLenum s = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  if (s == GL_FRAMEBUFFER_COMPLETE) return true;
  if (error) *error = std::string(what) + " framebuffer incomplete (status 0x" + std::to_string(s) + ")";
  return false;
}
}  // namespace

bool FrameTarget::ensure(int width, int height, int samples, std::string* error, bool sampled) {
  // The sample count and the sampled flag matter as much as the size, since each changes which GL
  // objects exist.
  if (width == width_ && height == height_ && samples == samples_ && sampled == sampled_ && resolve_fbo_) return true;
  release();
  width_ = width;
  height_ = height;
  samples_ = samples;
  sampled_ = sampled;

  glGenFramebuffers(1, &resolve_fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, resolve_fbo_);
  if (sampled) {
    glGenTextures(1, &resolve_color_);
    glBindTexture(GL_TEXTURE_2D, resolve_color_);
    // Immutable storage with a single level is complete without mipmaps, which the linear
    // minification filter below relies on.
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, width, height);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, resolve_color_, 0);
  } else {
    glGenRenderbuffers(1, &resolve_color_);
    glBindRenderbuffer(GL_RENDERBUFFER, resolve_color_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, resolve_color_);
  }
  // Without multisampling the frame is drawn straight into this framebuffer, so it needs its own
  // depth and stencil. Otherwise depth testing happens in the multisampled buffers and only colour
  // is resolved.
  if (samples <= 1) {
    glGenRenderbuffers(1, &resolve_depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, resolve_depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, resolve_depth_);
  }
  if (!complete("resolve", error)) return false;

  if (samples > 1) {
    glGenFramebuffers(1, &msaa_fbo_);
    glBindFramebuffer(GL_FRAMEBUFFER, msaa_fbo_);
    glGenRenderbuffers(1, &msaa_color_);
    glBindRenderbuffer(GL_RENDERBUFFER, msaa_color_);
    // Colour and depth must have the same sample count for completeness, and the colour format
    // must match the resolve buffer or the blit in resolve is invalid.
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, msaa_color_);
    glGenRenderbuffers(1, &msaa_depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, msaa_depth_);
    glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, msaa_depth_);
    if (!complete("multisampled", error)) return false;
  }
  return true;
}

void FrameTarget::resolve() {
  if (samples_ <= 1) return;
  glBindFramebuffer(GL_READ_FRAMEBUFFER, msaa_fbo_);
  glBindFramebuffer(GL_DRAW_FRAMEBUFFER, resolve_fbo_);
  // A multisample resolve in GLES 3.0 requires identical source and destination rectangles. An
  // enabled scissor test would clip the copy. The two framebuffers stay bound for reading and
  // drawing afterwards, so callers must bind what they need next.
  glBlitFramebuffer(0, 0, width_, height_, 0, 0, width_, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
}

void FrameTarget::release() {
  for (GLuint* f : {&msaa_fbo_, &resolve_fbo_})
    if (*f) glDeleteFramebuffers(1, f), *f = 0;
  // resolve_color_ names either a texture or a renderbuffer, and sampled_ tells which. The texture
  // must be deleted and zeroed before the loop below, or its name would be passed to
  // glDeleteRenderbuffers.
  if (sampled_ && resolve_color_) glDeleteTextures(1, &resolve_color_), resolve_color_ = 0;
  for (GLuint* r : {&msaa_color_, &msaa_depth_, &resolve_color_, &resolve_depth_})
    if (*r) glDeleteRenderbuffers(1, r), *r = 0;
  // Clearing the remembered size makes the next ensure rebuild everything.
  width_ = height_ = samples_ = 0;
  sampled_ = false;
}

bool ShadowTarget::ensure(int size, std::string* error) {
  if (size == size_ && fbo_) return true;
  release();
  size_ = size;
  glGenTextures(1, &depth_);
  glBindTexture(GL_TEXTURE_2D, depth_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, size, size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT, nullptr);
  // Linear filtering with comparison gives a 2x2 percentage-closer filter per tap.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // Comparison mode is what lets the surface shader read this through a sampler2DShadow: a tap
  // gives 1 where the reference depth is at most the stored depth, meaning lit.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, depth_, 0);
  GLenum none = GL_NONE;
  // There is no colour attachment, so drawing and reading of colour are switched off for this
  // framebuffer.
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  return complete("shadow", error);
}

// Safe to repeat, since each name is zeroed once deleted, and a zero size forces the next ensure
// to rebuild.
void ShadowTarget::release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_), fbo_ = 0;
  if (depth_) glDeleteTextures(1, &depth_), depth_ = 0;
  size_ = 0;
}

}  // namespace unveil::render_detail
