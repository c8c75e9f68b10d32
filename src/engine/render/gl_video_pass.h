#pragma once
// Draws a render list's video quads: three r8 planes turned into colour in the shader, the
// picture fitted inside the target (letterboxed) over its background colour.
#include <functional>
#include <string>

#include "engine/render/gl.h"
#include "platform/render.h"

namespace unveil::render_detail {

class VideoPass {
 public:
  bool init(std::string* error);
  void release();
  /// Draws every quad of `list` into the bound framebuffer of `width` x `height`; returns the
  /// number of draw calls made.
  int draw(const RenderList& list, int width, int height, const std::function<GLuint(TextureId)>& texture_of);

 private:
  GLuint program_ = 0, vao_ = 0;
  GLint rect_ = -1, luma_ = -1, blue_ = -1, red_ = -1;
};

/// Where a picture of `aspect` (width / height) sits inside a target, in normalised target
/// coordinates: the largest centred rectangle with that aspect.
ViewRect letterbox(float aspect, int width, int height);

}  // namespace unveil::render_detail
