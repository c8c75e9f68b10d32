#pragma once
// The GLES 3.0 renderer. It draws into its own framebuffer (multisampled when asked), resolves
// it at end_frame, shows it in the context's window when that window presents, and keeps the
// resolved frame for read_pixels (unless told it need not: see keeps_frame).
#include <memory>
#include <string>

#include "platform/render.h"

namespace unveil {

class GlContext;

struct GlRendererOptions {
  int msaa_samples = 4;        ///< 1 turns multisampling off; clamped to what the driver allows
  int shadow_map_size = 2048;  ///< texels along each side of the sun's shadow map
  /// The cameras that draw under the UI render at this fraction of the frame's size (0.25..1) and
  /// are scaled up beneath it; the UI, and cameras drawn over it, keep the frame's full resolution.
  /// Below 1 the frame itself is single-sampled (its UI quads are axis-aligned).
  float scene_scale = 1;
  /// False lets a presenting context's scaled frames (a phone's browser) go straight into the
  /// window: the scaled 3D is stretched onto it and the UI drawn over it there, with no
  /// full-size frame of the renderer's own between them nor its copy to the window. Such frames
  /// keep no pixels for read_pixels.
  bool keeps_frame = true;
};

/// Null, with the reason in `error`, when the shaders or framebuffers cannot be made. The
/// context must outlive the renderer and be current on the calling thread.
std::unique_ptr<Renderer> make_gl_renderer(GlContext& context, const GlRendererOptions& options = {},
                                           std::string* error = nullptr);

}  // namespace unveil
