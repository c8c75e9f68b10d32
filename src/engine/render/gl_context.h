#pragma once
// A GLES 3.0 context through SDL2: a resizable window, or, when SDL's video driver is
// "offscreen" (headless runs, tests), a hidden window of that driver backed by EGL.
#include <memory>
#include <string>

struct SDL_Window;

namespace unveil {

struct GlContextOptions {
  int width = 720;  ///< window size in screen units
  int height = 1280;
  std::string title = "Unveil";
  bool hidden = false;  ///< no visible window (always so under the offscreen driver)
  bool vsync = true;    ///< visible windows only
};

class GlContext {
 public:
  /// Null, with the reason in `error`, when SDL cannot give a GLES 3 context here.
  static std::unique_ptr<GlContext> create(const GlContextOptions& options, std::string* error = nullptr);
  ~GlContext();
  GlContext(const GlContext&) = delete;
  GlContext& operator=(const GlContext&) = delete;

  SDL_Window* window() const { return window_; }
  /// Whether frames are shown on screen (false for hidden and offscreen windows).
  bool presents() const { return presents_; }
  void drawable_size(int& width, int& height) const;
  void make_current();
  void swap();
  /// "OpenGL ES 3.2 Mesa ... | llvmpipe ..." for logs and reports.
  std::string description() const;

 private:
  GlContext() = default;
  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;
  bool presents_ = false;
};

}  // namespace unveil
