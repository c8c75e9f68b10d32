#include "engine/ui/text_shaper.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>

#include "platform/log.h"

namespace unveil::ui_detail {
namespace {

struct FaceKey {
  std::string file;
  int face;
  int px;
  std::string script;
  bool rtl;
  bool operator<(const FaceKey& o) const {
    return std::tie(file, face, px, script, rtl) < std::tie(o.file, o.face, o.px, o.script, o.rtl);
  }
};

constexpr size_t kMaxOpenFaces = 48;

std::map<FaceKey, TTF_Font*>& faces() {
  static std::map<FaceKey, TTF_Font*> f;
  return f;
}

bool ensure_ttf() {
  if (TTF_WasInit()) return true;
  if (TTF_Init() != 0) {
    log_warning_once(std::string("text: SDL_ttf could not start: ") + TTF_GetError());
    return false;
  }
  return true;
}

TTF_Font* open_face(const Font& font, int px) {
  if (!font || px <= 0 || !ensure_ttf()) return nullptr;
  px = std::min(px, 512);
  FaceKey key{font.file, font.face, px, font.script, font.right_to_left};
  auto& map = faces();
  if (auto it = map.find(key); it != map.end()) return it->second;
  if (map.size() >= kMaxOpenFaces) close_fonts();
  TTF_Font* f = TTF_OpenFontIndex(font.file.c_str(), px, font.face);
  if (!f) {
    log_warning_once("text: cannot open font " + font.file + " (face " + std::to_string(font.face) + "): " +
                     TTF_GetError() + "; its labels stay empty");
    return nullptr;
  }
  TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
  if (font.script.size() == 4 && TTF_SetFontScriptName(f, font.script.c_str()) != 0)
    log_warning_once("text: script " + font.script + " not known to the shaper");
  TTF_SetFontDirection(f, font.right_to_left ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  map.emplace(std::move(key), f);
  return f;
}

/// Decodes one code point at `i` and advances `i`; malformed bytes read as U+FFFD.
char32_t next_code_point(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  if (len == 0 || i + len > s.size()) { ++i; return 0xfffd; }
  char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
  for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
  i += len;
  return cp;
}

bool is_cjk(char32_t c) {
  return (c >= 0x2e80 && c <= 0x9fff) || (c >= 0xf900 && c <= 0xfaff) || (c >= 0xff00 && c <= 0xffef) ||
         (c >= 0x20000 && c <= 0x2fa1f);
}

bool is_combining(char32_t c) {
  return (c >= 0x0300 && c <= 0x036f) || c == 0x0e31 || (c >= 0x0e34 && c <= 0x0e3a) ||
         (c >= 0x0e47 && c <= 0x0e4e) || (c >= 0x1ab0 && c <= 0x1aff) || (c >= 0x20d0 && c <= 0x20ff) ||
         c == 0x200d || (c >= 0xfe00 && c <= 0xfe0f);
}

int width_of(TTF_Font* f, std::string_view s) {
  if (s.empty()) return 0;
  std::string tmp(s);
  int w = 0, h = 0;
  if (TTF_SizeUTF8(f, tmp.c_str(), &w, &h) != 0) return 0;
  return w;
}

std::string_view trim_right(std::string_view s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

/// Byte positions where a line may end inside `p` (exclusive ends), ascending.
void break_opportunities(std::string_view p, std::vector<size_t>& soft, std::vector<size_t>& hard) {
  size_t i = 0;
  char32_t prev = 0;
  while (i < p.size()) {
    size_t at = i;
    char32_t c = next_code_point(p, i);
    if (at > 0) {
      if (!is_combining(c)) hard.push_back(at);
      if (prev == ' ' || prev == '\t' || ((is_cjk(prev) || is_cjk(c)) && !is_combining(c) && c != ' '))
        soft.push_back(at);
    }
    prev = c;
  }
}

void break_paragraph(TTF_Font* f, std::string_view p, int wrap, std::vector<std::string>& out) {
  while (!p.empty()) {
    if (wrap <= 0 || width_of(f, trim_right(p)) <= wrap) {
      out.emplace_back(trim_right(p));
      return;
    }
    std::vector<size_t> soft, hard;
    break_opportunities(p, soft, hard);
    size_t best = 0;
    for (size_t pos : soft) {
      if (width_of(f, trim_right(p.substr(0, pos))) <= wrap) best = pos;
      else break;
    }
    if (best == 0) {
      for (size_t pos : hard) {
        if (width_of(f, p.substr(0, pos)) <= wrap) best = pos;
        else break;
      }
      if (best == 0) best = hard.empty() ? p.size() : hard.front();  // one cluster wider than the line
    }
    out.emplace_back(trim_right(p.substr(0, best)));
    p.remove_prefix(best);
    while (!p.empty() && (p.front() == ' ' || p.front() == '\t')) p.remove_prefix(1);
  }
}

int line_step(TTF_Font* f, float spacing) {
  return std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(f) * spacing)));
}

}  // namespace

std::vector<std::string> break_lines(const TextStyle& style, std::string_view utf8) {
  std::vector<std::string> out;
  TTF_Font* f = open_face(style.font, style.px);
  if (!f) return out;
  size_t start = 0;
  while (true) {
    size_t nl = utf8.find('\n', start);
    std::string_view para = utf8.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    if (para.empty()) out.emplace_back();
    else break_paragraph(f, para, style.wrap_px, out);
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }
  return out;
}

bool measure_text(const TextStyle& style, std::string_view utf8, int& width, int& height) {
  width = height = 0;
  TTF_Font* f = open_face(style.font, style.px);
  if (!f) return false;
  auto lines = break_lines(style, utf8);
  for (auto& l : lines) width = std::max(width, width_of(f, l));
  if (!lines.empty()) height = TTF_FontHeight(f) + static_cast<int>(lines.size() - 1) * line_step(f, style.line_spacing);
  return true;
}

bool render_text(const TextStyle& style, std::string_view utf8, Image& out) {
  out = Image{};
  TTF_Font* f = open_face(style.font, style.px);
  if (!f || utf8.empty()) return false;
  auto lines = break_lines(style, utf8);
  std::vector<SDL_Surface*> surfaces;
  int width = 0;
  for (auto& l : lines) {
    SDL_Surface* s = nullptr;
    if (!l.empty()) {
      s = TTF_RenderUTF8_Blended(f, l.c_str(), SDL_Color{255, 255, 255, 255});
      if (s && s->format->format != SDL_PIXELFORMAT_ARGB8888) {
        SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
        SDL_FreeSurface(s);
        s = c;
      }
    }
    surfaces.push_back(s);
    if (s) width = std::max(width, s->w);
  }
  const int step = line_step(f, style.line_spacing);
  const int height = TTF_FontHeight(f) + static_cast<int>(lines.size() - 1) * step;
  if (width <= 0 || height <= 0) {
    for (auto* s : surfaces) SDL_FreeSurface(s);
    return false;
  }
  out.width = width;
  out.height = height;
  out.rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  for (size_t i = 0; i < out.rgba.size(); i += 4) out.rgba[i] = out.rgba[i + 1] = out.rgba[i + 2] = 255;
  for (size_t li = 0; li < surfaces.size(); ++li) {
    SDL_Surface* s = surfaces[li];
    if (!s) continue;
    int x0 = style.align == 1 ? (width - s->w) / 2 : style.align == 2 ? width - s->w : 0;
    int y0 = static_cast<int>(li) * step;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
      int ty = y0 + y;
      if (ty < 0 || ty >= height) continue;
      const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
      for (int x = 0; x < s->w; ++x) {
        int tx = x0 + x;
        if (tx < 0 || tx >= width) continue;
        uint8_t a = static_cast<uint8_t>(row[x] >> 24);
        uint8_t& dst = out.rgba[(static_cast<size_t>(ty) * width + tx) * 4 + 3];
        dst = std::max(dst, a);  // overlapping lines (spacing below 1) keep the stronger coverage
      }
    }
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
  }
  return true;
}

bool has_glyph(const Font& font, char32_t code_point) {
  TTF_Font* f = open_face(font, 32);
  return f && TTF_GlyphIsProvided32(f, static_cast<Uint32>(code_point));
}

void close_fonts() {
  for (auto& [k, f] : faces()) TTF_CloseFont(f);
  faces().clear();
}

}  // namespace unveil::ui_detail
