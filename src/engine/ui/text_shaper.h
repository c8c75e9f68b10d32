#pragma once
// Text to glyphs, on FreeType and HarfBuzz directly.
//
// A Font is a fallback chain: its primary face, then its fallback faces. Text is split into runs
// of one script (characters of no script of their own, such as digits, spaces and marks, join the
// run around them) and then of one face (the first face in the chain that has the character; a
// mark stays with its base), and each run is shaped on its own with the run's script, direction
// and the font's language, so Han characters take the language's own forms.
//
// Lines break at line feeds and, when a width is given, where Unicode's line-breaking rules allow
// (libunibreak), with Thai words found by libthai's dictionary; a word wider than the line breaks
// between grapheme clusters.
//
// Faces are numbered for the life of the program (a glyph cache may key on the number) and open
// lazily; close_fonts releases them and the next use opens them again under the same numbers.
//
// A face whose file is not there yet may be on its way (the browser fetches its large faces when
// a text first needs one): a CJK character that only such a face may have asks for it, and until
// it arrives the character is drawn in a later face of the chain that has it, or as nothing, never
// as a box. poll_faces tells when a face arrived, so that the texts laid out meanwhile are laid
// out again.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/render.h"
#include "platform/ui.h"

namespace unveil::ui_detail {

struct TextStyle {
  Font font;
  int px = 32;             ///< em size in pixels
  float line_spacing = 1;  ///< multiplies the line height
  int wrap_px = 0;         ///< 0: break only at line feeds
  int align = 0;           ///< 0 left, 1 centre, 2 right, for each line inside the block
};

/// A span of text set in one script and one face; begin/end are byte offsets.
struct TextRun {
  size_t begin = 0, end = 0;
  std::string script;  ///< ISO 15924, e.g. "Latn", "Thai", "Hani"
  int face = -1;       ///< face number (face_source names it); kWaitingFace: drawn as nothing
  bool waiting = false;  ///< a face before `face` in the chain is on its way
};

/// The face of a run whose characters wait for a face on its way.
constexpr int kWaitingFace = -2;

/// One glyph of a laid-out block, in pixels from the block's top-left: the pen position on the
/// glyph's baseline (x right, y down).
struct PlacedGlyph {
  int face = -1;
  uint32_t glyph = 0;
  float x = 0, y = 0;
  float advance = 0;     ///< how far the pen moves after it
  uint32_t cluster = 0;  ///< byte offset of the character it shows
};

struct TextLayout {
  std::vector<PlacedGlyph> glyphs;
  std::vector<std::string> lines;
  int width = 0, height = 0;  ///< the block's size in pixels
  /// Rows from the block's top that the glyphs' ink spans (ink_bottom > ink_top when any shows).
  int ink_top = 0, ink_bottom = 0;
  int px = 0;
  bool ok = false;  ///< false when no face of the chain can be opened
  bool waiting = false;  ///< some characters wait for a face on its way: lay it out again when one arrives
};

/// A glyph's coverage, rows from the top; left/top place it from the pen position (top is up).
struct GlyphBitmap {
  int width = 0, height = 0, left = 0, top = 0;
  std::vector<uint8_t> alpha;
};

/// The runs of one line of `utf8` (no line feeds) in `font`.
std::vector<TextRun> itemize(const Font& font, std::string_view utf8);

/// Shapes, breaks and places the text.
TextLayout layout_text(const TextStyle& style, std::string_view utf8);

/// Best fit: the layout at the largest size from style.px down to `min_px` whose block fits
/// `box_w` x `box_h` pixels (found by halving the range); at `min_px` when none does.
TextLayout best_fit(TextStyle style, std::string_view utf8, int box_w, int box_h, int min_px);

/// Lines of `utf8` as they will be drawn.
std::vector<std::string> break_lines(const TextStyle& style, std::string_view utf8);

/// The block's size in pixels; false when no face of the chain opens (logged once per face).
bool measure_text(const TextStyle& style, std::string_view utf8, int& width, int& height);

/// Renders the block into one picture (white, coverage in alpha); false (empty picture) when the
/// face cannot be opened or the text is empty.
bool render_text(const TextStyle& style, std::string_view utf8, Image& out);

/// Rasterises a glyph at `px`; false when the face cannot be opened. An empty glyph (a space)
/// gives true and a 0 x 0 bitmap.
bool rasterize_glyph(int face, uint32_t glyph, int px, GlyphBitmap& out);

/// Whether some face of the chain has a glyph for the code point.
bool has_glyph(const Font& font, char32_t code_point);

/// The file and face index behind a face number.
FontFace face_source(int face);

/// Closes every open face (tests; the next use opens them again).
void close_fonts();

/// Asked for a face file that is not there: true when it is on its way (asked again on later
/// uses until the file is there), false when it will not come. The browser's page sets its own;
/// without one a missing file is simply missing.
using FaceFetcher = std::function<bool(const std::string& file)>;
void set_face_fetcher(FaceFetcher fetcher);

/// Looks at the faces on their way: true when one has arrived (or will not come) since the
/// last call, so that the texts laid out meanwhile should be laid out again.
bool poll_faces();
/// Faces on their way now.
int faces_waiting();

}  // namespace unveil::ui_detail
