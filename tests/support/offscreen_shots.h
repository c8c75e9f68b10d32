#pragma once
// The active scene drawn for real in tests: a hidden GL context of the reference size, its
// renderer (installed while open) and a UI painter. shoot() draws one frame and writes it as a
// PNG to $UNVEIL_UI_SHOTS (the docs' pictures come from there) or the temp dir.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/install.h"
#include "engine/render/gl_context.h"
#include "engine/render/gl_renderer.h"
#include "engine/ui/ui_painter.h"
#include "platform/render.h"

namespace unveil::testing {

/// Where a picture called `name` goes.
inline std::string shot_path(const std::string& name) {
  const char* dir = std::getenv("UNVEIL_UI_SHOTS");
  std::string d = dir && *dir ? std::string(dir) : ::testing::TempDir();
  if (!d.empty() && d.back() != '/') d += '/';
  return d + name;
}

/// A hidden GL context of `w` x `h` and its renderer; false, with the reason in `why`, where none
/// can be had.
inline bool open_offscreen_gl(int w, int h, std::unique_ptr<GlContext>& context, std::unique_ptr<Renderer>& renderer,
                              std::string& why) {
  GlContextOptions o;
  o.width = w;
  o.height = h;
  o.hidden = true;
  context = GlContext::create(o, &why);
  if (context) renderer = make_gl_renderer(*context, {}, &why);
  return renderer != nullptr;
}

class OffscreenShots {
 public:
  static constexpr int kW = 720, kH = 1280;

  /// False, with the reason in why(), where no GL context can be had.
  bool open() {
    if (!open_offscreen_gl(kW, kH, context_, renderer_, why_)) return false;
    install_renderer(renderer_.get());
    painter_ = std::make_unique<UiPainter>(*renderer_);
    return true;
  }
  /// Call once the scene whose meshes and textures live in the renderer is gone.
  void close() {
    painter_.reset();
    install_renderer(nullptr);
    renderer_.reset();
    context_.reset();
  }
  /// Draws the active scene and its UI; writes the picture unless `name` is empty.
  Image shoot(const std::string& name) {
    Image img;
    if (!renderer_) return img;
    RenderList list;
    fill_render_list(list);
    painter_->paint(list, kW, kH);
    renderer_->begin_frame(kW, kH);
    renderer_->submit(list);
    renderer_->end_frame();
    EXPECT_TRUE(renderer_->read_pixels(img));
    if (!name.empty()) {
      EXPECT_TRUE(write_png(img, shot_path(name)));
    }
    return img;
  }
  const std::string& why() const { return why_; }

 private:
  std::unique_ptr<GlContext> context_;
  std::unique_ptr<Renderer> renderer_;
  std::unique_ptr<UiPainter> painter_;
  std::string why_;
};

}  // namespace unveil::testing
