#pragma once
// Text to pixels: SDL2_ttf shapes each line with HarfBuzz (script and direction from the Font),
// lines are broken to a width and stacked with the line spacing. White glyphs, coverage in alpha,
// so one picture serves every colour.
#include <string>
#include <string_view>
#include <vector>

#include "platform/render.h"
#include "platform/ui.h"

namespace unveil::ui_detail {

struct TextStyle {
  Font font;
  int px = 32;             ///< em size in pixels
  float line_spacing = 1;  ///< multiplies the face's line height
  int wrap_px = 0;         ///< 0: break only at line feeds
  int align = 0;           ///< 0 left, 1 centre, 2 right, for each line inside the block
};

/// Lines of `utf8` as they will be drawn (line feeds, then breaks at the wrap width: after spaces,
/// between CJK characters, else between code points that do not start a combining mark).
std::vector<std::string> break_lines(const TextStyle& style, std::string_view utf8);

/// The block's size in pixels; false when the face cannot be opened (logged once per face).
bool measure_text(const TextStyle& style, std::string_view utf8, int& width, int& height);

/// Renders the block; false (empty picture) when the face cannot be opened or the text is empty.
bool render_text(const TextStyle& style, std::string_view utf8, Image& out);

/// Whether the face has a glyph for the code point.
bool has_glyph(const Font& font, char32_t code_point);

/// Closes every open face (tests; the next use opens them again).
void close_fonts();

}  // namespace unveil::ui_detail
