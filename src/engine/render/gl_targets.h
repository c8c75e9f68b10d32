#pragma once
// The renderer's offscreen framebuffers: the frame (multisampled colour + depth, resolved into a
// single-sample colour buffer that read_pixels reads) and the sun's shadow map.
#include <string>

#include "engine/render/gl.h"

namespace unveil::render_detail {

class FrameTarget {
 public:
  ~FrameTarget() { release(); }
  /// (Re)creates the buffers when the size changes; false with a reason when incomplete.
  /// `sampled`: its resolved colour is a texture (resolve_texture) to draw with.
  bool ensure(int width, int height, int samples, std::string* error, bool sampled = false);
  /// The framebuffer to draw the frame into.
  GLuint draw_fbo() const { return samples_ > 1 ? msaa_fbo_ : resolve_fbo_; }
  /// Resolves the multisampled frame into the resolve buffer (no-op without multisampling).
  void resolve();
  GLuint resolve_fbo() const { return resolve_fbo_; }
  /// The resolved colour as a texture; 0 unless made `sampled`.
  GLuint resolve_texture() const { return sampled_ ? resolve_color_ : 0; }
  int width() const { return width_; }
  int height() const { return height_; }
  void release();

 private:
  int width_ = 0, height_ = 0, samples_ = 0;
  bool sampled_ = false;
  GLuint msaa_fbo_ = 0, msaa_color_ = 0, msaa_depth_ = 0;
  GLuint resolve_fbo_ = 0, resolve_color_ = 0, resolve_depth_ = 0;
};

class ShadowTarget {
 public:
  ~ShadowTarget() { release(); }
  bool ensure(int size, std::string* error);
  GLuint fbo() const { return fbo_; }
  GLuint texture() const { return depth_; }
  int size() const { return size_; }
  void release();

 private:
  int size_ = 0;
  GLuint fbo_ = 0, depth_ = 0;
};

}  // namespace unveil::render_detail
