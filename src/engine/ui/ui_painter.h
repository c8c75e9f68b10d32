#pragma once
// Turns the active canvases into screen quads, in draw order, for one renderer. Shapes, glyphs and
// icons are all cut from one atlas texture, so the UI draws in a few calls; the textures it makes
// (the atlas, radial masks) belong to it and die with it. Laid-out texts unused for a while are
// dropped; glyphs stay in the atlas until it is full, then the frame's glyphs are packed anew.
// Scene loads leave it alone, so a language change keeps the atlas.
//
//   UiPainter ui(renderer);           // next to the renderer, same lifetime or shorter
//   ... fill the list's cameras and items ...
//   ui.paint(list, width, height);    // appends list.screen_quads
//   renderer.submit(list);
#include <cstdint>
#include <string>
#include <map>
#include <unordered_map>
#include <utility>

#include "engine/ui/shape_atlas.h"
#include "engine/ui/text_shaper.h"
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

  /// Laid-out texts and icons held now.
  size_t cached_text_count() const { return texts_.size(); }
  /// Glyphs held in the atlas now.
  size_t cached_glyph_count() const { return glyphs_.size(); }
  /// The texture every shape, glyph and icon is cut from, and its memory in bytes.
  TextureId atlas_texture() const { return atlas_; }
  static constexpr size_t atlas_bytes() { return ui_detail::ShapeAtlas::bytes(); }
  /// Times the atlas was full and its glyphs were packed anew.
  int atlas_repacks() const { return repacks_; }
  /// Frames a laid-out text may go unused before it is dropped.
  int text_lifetime_frames = 180;

  /// What the last paint drew of its texts.
  struct TextStats {
    int labels = 0;   ///< texts drawn
    int boxes = 0;    ///< glyphs drawn as a face's box (a character no face has)
    int waiting = 0;  ///< texts with characters waiting for a face on its way
    int faces_waiting = 0;
    long long face_arrivals = 0;     ///< faces arrived (or given up) since the start
    long long face_arrived_at = -1;  ///< the program's frame count at the last arrival
  };
  const TextStats& text_stats() const { return stats_; }
  /// The stats of the painter that painted last (for the program's report).
  static const TextStats& last_text_stats();

  /// Collects the quads of one paint (clipping and uv cutting); internal.
  struct Emit;

 private:
  struct TextEntry {
    ui_detail::TextLayout layout;
    uint64_t used = 0;
  };
  struct GlyphEntry {
    ui_detail::ShapeAtlas::Slot slot;
    int left = 0, top = 0;
  };
  void paint_image(const ui_detail::Node& n, const image& img, Emit& e);
  void paint_text(const ui_detail::Node& n, const text& t, Emit& e);
  const TextEntry* text_entry(const text& t, const ui_detail::Node& n, int cap_px);
  const TextEntry* icon_entry(const std::string& glyph, int px);
  const GlyphEntry* glyph(int face, uint32_t id, int px);
  TextureId radial_texture(bool disk, float fraction);
  void upload();
  void evict();
  void faces_arrived();

  Renderer& renderer_;
  ui_detail::ShapeAtlas shapes_;
  TextureId atlas_;
  std::unordered_map<std::string, TextEntry> texts_;
  std::unordered_map<uint64_t, GlyphEntry> glyphs_;
  std::unordered_map<int, TextureId> radials_;
  std::map<std::pair<const Object*, int>, int> group_caps_;  // this frame's size of each label group
  bool group_caps_ready_ = false;
  uint64_t frame_ = 0;
  TextStats stats_;
  bool atlas_full_ = false;
  int repacks_ = 0;
};

}  // namespace unveil
