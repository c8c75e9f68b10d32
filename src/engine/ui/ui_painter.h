#pragma once
// Turns the active canvases into screen quads, in draw order, for one renderer. Textures it makes
// (the shape atlas, text and icon pictures, radial masks) belong to it and die with it; text
// pictures unused for a while are dropped.
//
//   UiPainter ui(renderer);           // next to the renderer, same lifetime or shorter
//   ... fill the list's cameras and items ...
//   ui.paint(list, width, height);    // appends list.screen_quads
//   renderer.submit(list);
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/render.h"
#include "platform/ui.h"

namespace unveil {

namespace ui_detail {
struct Node;
}

class UiPainter {
 public:
  explicit UiPainter(Renderer& renderer);
  ~UiPainter();
  UiPainter(const UiPainter&) = delete;
  UiPainter& operator=(const UiPainter&) = delete;

  /// Appends the quads of every active canvas for a target of `width` x `height` pixels (the
  /// layout follows the device's screen size; a target of another size is scaled to fit).
  void paint(RenderList& list, int width, int height);

  /// Text and icon pictures held now.
  size_t cached_text_count() const { return texts_.size(); }
  /// Frames a text picture may go unused before it is dropped.
  int text_lifetime_frames = 180;

  /// Collects the quads of one paint (clipping and uv cutting); internal.
  struct Emit;

 private:
  struct TextEntry {
    TextureId texture;
    int width = 0, height = 0;  ///< pixels at the base scale
    Rect ink;                   ///< icons: the glyph's inked box in the picture, pixels from the top-left
    int px = 0;                 ///< the em size it was drawn at
    uint64_t used = 0;
  };
  void paint_image(const ui_detail::Node& n, const image& img, Emit& e);
  void paint_text(const ui_detail::Node& n, const text& t, Emit& e);
  const TextEntry* text_entry(const text& t, const ui_detail::Node& n);
  const TextEntry* icon_entry(const std::string& glyph, int px);
  TextureId radial_texture(bool disk, float fraction);
  void evict();

  Renderer& renderer_;
  TextureId atlas_;
  std::unordered_map<std::string, TextEntry> texts_;
  std::unordered_map<int, TextureId> radials_;
  uint64_t frame_ = 0;
};

}  // namespace unveil
