/*
 * Turns UTF-8 text into placed glyphs with HarfBuzz and their bitmaps with FreeType. Each
 * paragraph is shaped whole to measure it, broken into lines, and each line is split into runs of
 * one script and face and shaped again. Faces sit in one shared table, opened on first use and
 * known by their index in it. While a file is being fetched, layouts report waiting, and
 * poll_faces tells when to lay out again. The table, the shaping buffer and the font scales have
 * no locks, so calls must not overlap.
 */
#include "engine/ui/text_shaper.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <cstdio>
#include <map>
#include <utility>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include "engine/ui/line_breaks.h"
#include "platform/log.h"

namespace unveil::ui_detail {
namespace {

// ---------------------------------------------------------------------------------------------
// Faces, numbered for the life of the program.

struct FaceSlot {
  FontFace source;
  // An attempt was made. Unless the slot is also waiting, open_face then gives up at once instead
  // of reading a bad file on every call.
  bool tried = false;
  bool waiting = false;  // the file is on its way
  // The file's bytes. FreeType reads them in place, so they must outlive `ft`.
  hb_blob_t* blob = nullptr;
  hb_face_t* hb_face = nullptr;
  hb_font_t* hb_font = nullptr;
  FT_Face ft = nullptr;
  // The size last set on `ft`, 0 for none; it saves setting the same size for each glyph.
  int ft_px = 0;
  int upem = 1000;
  int ascender = 0, descender = 0, height = 0;  // font units; descender positive below the baseline

  FaceSlot() = default;
  FaceSlot(const FaceSlot&) = delete;
  FaceSlot& operator=(const FaceSlot&) = delete;
  // Slots live in a vector that moves them as it grows; a copy would release the same handles
  // twice.
  FaceSlot(FaceSlot&& o) noexcept { take(o); }
  FaceSlot& operator=(FaceSlot&& o) noexcept {
    if (this != &o) {
      close();
      take(o);
    }
    return *this;
  }
  ~FaceSlot() { close(); }

  bool open() const { return hb_font && ft; }
  // The FreeType face goes before the blob it reads from. The source and its id stay, and clearing
  // `tried` lets the next open_face start afresh.
  void close() {
    if (ft) FT_Done_Face(ft);
    if (hb_font) hb_font_destroy(hb_font);
    if (hb_face) hb_face_destroy(hb_face);
    if (blob) hb_blob_destroy(blob);
    ft = nullptr;
    hb_font = nullptr;
    hb_face = nullptr;
    blob = nullptr;
    ft_px = 0;
    tried = false;
    waiting = false;
  }

 private:
  /// Moves `o`'s handles here, leaving `o` owning none.
  void take(FaceSlot& o) {
    // Handles are overwritten without being released, so this slot must own none by now; move
    // assignment closes it first.
    source = std::move(o.source);
    tried = o.tried;
    blob = std::exchange(o.blob, nullptr);
    hb_face = std::exchange(o.hb_face, nullptr);
    hb_font = std::exchange(o.hb_font, nullptr);
    ft = std::exchange(o.ft, nullptr);
    ft_px = o.ft_px;
    upem = o.upem;
    ascender = o.ascender;
    descender = o.descender;
    height = o.height;
  }
};

struct Faces {
  FT_Library ft = nullptr;
  // Remembers that FreeType did not start, so it is not started again for each face.
  bool ft_failed = false;
  std::vector<FaceSlot> slots;
  // From file and face index to the position in `slots`. Slots are appended and not removed, which
  // keeps an id good even after close_fonts.
  std::map<std::pair<std::string, int>, int> ids;
  hb_buffer_t* buffer = nullptr;
  FaceFetcher fetcher;
};

Faces& faces() {
  static Faces f;
  return f;
}

// Registers a face without opening it. A new face may move the slots, so a FaceSlot pointer from
// open_face must not be kept across this call.
int face_id(const std::string& file, int index) {
  Faces& F = faces();
  auto key = std::make_pair(file, index);
  if (auto it = F.ids.find(key); it != F.ids.end()) return it->second;
  int id = static_cast<int>(F.slots.size());
  FaceSlot s;
  s.source = {file, index};
  F.slots.push_back(std::move(s));
  F.ids.emplace(std::move(key), id);
  return id;
}

#if defined(__EMSCRIPTEN__)
/// The page's fetcher: true while the page is fetching `file` (it starts on the first call);
/// false when the page has no such file to give.
bool page_fetch(const std::string& file) {
  return EM_ASM_INT({ return Module.fetchFace && Module.fetchFace(UTF8ToString($0)) ? 1 : 0; }, file.c_str()) != 0;
}
#endif

FaceFetcher& fetcher() {
  FaceFetcher& f = faces().fetcher;
#if defined(__EMSCRIPTEN__)
  // Filled in whenever empty, so setting an empty fetcher returns to the page's own. On other
  // platforms an empty one means files are not fetched.
  if (!f) f = page_fetch;
#endif
  return f;
}

uint32_t be32(const unsigned char* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3]; }

/// Whether every table the font's directory lists (face `index` of a collection) lies inside the
/// file's `len` bytes.
bool tables_within(const char* data, unsigned len, int index) {
  const auto* b = reinterpret_cast<const unsigned char*>(data);
  // A plain font has its directory at byte 0; a collection lists one offset per face, read below.
  uint64_t dir = 0;
  if (len >= 12 && std::memcmp(b, "ttcf", 4) == 0) {
    // The offsets follow a 12-byte header, 4 bytes each: face 2 has its own at byte 20, so the
    // file needs at least 24 bytes.
    if (static_cast<uint64_t>(index) >= be32(b + 8) || 12 + 4 * (static_cast<uint64_t>(index) + 1) > len) return false;
    dir = be32(b + 12 + 4 * static_cast<size_t>(index));
  }
  if (dir + 12 > len) return false;
  const uint32_t tables = uint32_t{b[dir + 4]} << 8 | b[dir + 5];
  // A directory is 12 bytes and then 16 per table; this must hold before the loop reads the
  // records.
  if (dir + 12 + 16ull * tables > len) return false;
  for (uint32_t i = 0; i < tables; ++i) {
    const unsigned char* rec = b + dir + 12 + 16 * i;
    // Summed in 64 bits, because an offset and a length near 4 GiB would wrap in 32 and seem to
    // fit.
    if (uint64_t{be32(rec + 8)} + be32(rec + 12) > len) return false;
  }
  return true;
}

/// The open face, or null when its file cannot be read (logged once) or is not there yet. A
/// missing file is asked of the fetcher only when `may_fetch`; it is then tried again on each
/// call while it is on its way.
FaceSlot* open_face(int id, bool may_fetch = true) {
  Faces& F = faces();
  if (id < 0 || id >= static_cast<int>(F.slots.size())) return nullptr;
  FaceSlot& s = F.slots[id];
  if (s.open()) return &s;
  // A settled failure stays so until close_fonts; a slot that waits goes on to look for its file
  // again.
  if (s.tried && !s.waiting) return nullptr;
  if (!F.ft && !F.ft_failed && FT_Init_FreeType(&F.ft) != 0) {
    F.ft_failed = true;
    log_warning_once("text: FreeType could not start; labels stay empty");
  }
  if (!F.ft) {
    s.tried = true;
    return nullptr;
  }
  const std::string what = s.source.file + " (face " + std::to_string(s.source.index) + ")";
  // The file itself is tried before the fetcher, so once a fetch has put it in place the next call
  // opens it.
  s.blob = hb_blob_create_from_file_or_fail(s.source.file.c_str());
  if (!s.blob && fetcher()) {
    // `tried` stays false here, so a later call that may fetch can still ask for the file.
    if (!s.waiting && !may_fetch) return nullptr;  // not asked for yet
    if (fetcher()(s.source.file)) {
      s.waiting = true;
      s.tried = true;
      return nullptr;
    }
    // The fetcher has nothing to give: with no blob, the code below logs the failure and settles
    // it.
    s.waiting = false;
  }
  s.tried = true;
  s.waiting = false;
  if (!s.blob || s.source.index < 0 || static_cast<unsigned>(s.source.index) >= hb_face_count(s.blob)) {
    log_warning_once("text: cannot open font " + what + "; its characters fall to the next face");
    s.close();
    // close() has just cleared the flag; without setting it again, each later call would read the
    // bad file anew.
    s.tried = true;
    return nullptr;
  }
  unsigned len = 0;
  const char* data = hb_blob_get_data(s.blob, &len);
  // The face index was checked against the blob's count above. FreeType keeps pointing into
  // `data`, which the slot's blob holds.
  if (FT_New_Memory_Face(F.ft, reinterpret_cast<const FT_Byte*>(data), static_cast<FT_Long>(len), s.source.index,
                         &s.ft) != 0) {
    s.ft = nullptr;
    log_warning_once("text: cannot read font " + what + "; its characters fall to the next face");
    s.close();
    s.tried = true;
    return nullptr;
  }
  // A cut file opens (its tables are listed at its start) but the glyphs past the cut load as
  // nothing: a face whose listed tables run past the end of its file is not used.
  if (!tables_within(data, len, s.source.index)) {
    log_warning_once("text: cannot read font " + what + " (it is cut short: its tables run past its end); its characters fall to the next face");
    s.close();
    s.tried = true;
    return nullptr;
  }
  s.hb_face = hb_face_create(s.blob, static_cast<unsigned>(s.source.index));
  s.hb_font = hb_font_create(s.hb_face);
  s.upem = std::max<int>(1, s.ft->units_per_EM);
  s.ascender = s.ft->ascender;
  // FreeType gives descenders as negative. With ascender 800 and descender -200 this becomes 200,
  // and the height below is at least 1000, so that lines at normal spacing do not overlap.
  s.descender = -s.ft->descender;
  s.height = std::max<int>(s.ft->height, s.ascender + s.descender);
  return &s;
}

// Font units to whole pixels, rounded up. The small subtraction keeps floating-point noise from
// adding a pixel: 16.0000001 stays 16, while 801 units of 1000 at 20 pixels (16.02) give 17.
int ceil_px(int units, int px, int upem) {
  return static_cast<int>(std::ceil(static_cast<double>(units) * px / upem - 1e-6));
}

/// Han, kana, Hangul and their punctuation: the characters worth fetching a large face for.
bool is_wide(char32_t c) {
  // Checked by range first, since much of the punctuation and many fullwidth forms here belong to
  // no single script and the switch would miss them.
  if ((c >= 0x3000 && c <= 0x33ff) || (c >= 0xff00 && c <= 0xffef) || (c >= 0x1100 && c <= 0x11ff)) return true;
  switch (hb_unicode_script(hb_unicode_funcs_get_default(), c)) {
    case HB_SCRIPT_HAN:
    case HB_SCRIPT_HIRAGANA:
    case HB_SCRIPT_KATAKANA:
    case HB_SCRIPT_HANGUL:
    case HB_SCRIPT_BOPOMOFO:
      return true;
    default:
      return false;
  }
}

enum class Has { yes, no, waiting };

/// Whether face `id` has the character; a wide character may ask for a face not there yet
/// (only when `may_fetch`).
Has face_state(int id, char32_t cp, bool may_fetch) {
  // `id` must come from face_id, as the last line indexes the slots with it unchecked. A narrow
  // character can open a face that is there but does not ask for one that is not.
  FaceSlot* s = open_face(id, may_fetch && is_wide(cp));
  hb_codepoint_t g = 0;
  // Glyph 0 is the font's "missing" box, so it counts as not having the character.
  if (s) return hb_font_get_nominal_glyph(s->hb_font, cp, &g) && g != 0 ? Has::yes : Has::no;
  return faces().slots[id].waiting ? Has::waiting : Has::no;
}

bool face_has(int id, char32_t cp) { return face_state(id, cp, true) == Has::yes; }

std::vector<int> chain_ids(const Font& font) {
  std::vector<int> ids;
  // The order is the order of preference; itemize takes the first face that fits.
  for (const FontFace& f : font.chain())
    if (!f.file.empty()) ids.push_back(face_id(f.file, f.index));
  return ids;
}

// ---------------------------------------------------------------------------------------------
// Characters.

/// Decodes one code point at `i` and advances `i`; malformed bytes read as U+FFFD.
char32_t next_code_point(std::string_view s, size_t& i) {
  // Needs i < s.size(). The first byte tells the length and the others add six bits each: E0 B8 81
  // is three bytes and gives U+0E01.
  unsigned char c = static_cast<unsigned char>(s[i]);
  int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
  // A bad first byte or a sequence cut off by the end uses up one byte, so the callers' loops
  // always move on.
  if (len == 0 || i + len > s.size()) { ++i; return 0xfffd; }
  char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
  for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
  i += len;
  return cp;
}

struct CodePoint {
  char32_t cp;
  size_t at;  // byte offset
};

std::vector<CodePoint> decode(std::string_view s) {
  std::vector<CodePoint> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    size_t at = i;
    out.push_back({next_code_point(s, i), at});
  }
  return out;
}

/// Marks and joiners: they belong to the character before them.
bool continues_cluster(char32_t c) {
  // The zero-width joiners and the variation selectors are format characters or lie in planes of
  // their own, so they are listed here; splitting at them would break emoji sequences.
  if (c == 0x200c || c == 0x200d || (c >= 0xfe00 && c <= 0xfe0f) || (c >= 0xe0100 && c <= 0xe01ef)) return true;
  switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
      return true;
    default:
      return false;
  }
}

bool is_space(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xa0; }

std::string script_tag(hb_script_t s) {
  // Four letters and the terminating zero, which hb_tag_to_string does not write.
  char tag[5] = {};
  hb_tag_to_string(hb_script_to_iso15924_tag(s), tag);
  return tag;
}

// Turns script_tag's text back into a script. An empty or unreadable tag counts as Latin.
hb_script_t script_of(const std::string& tag) {
  hb_script_t s = hb_script_from_string(tag.c_str(), static_cast<int>(tag.size()));
  return s == HB_SCRIPT_INVALID ? HB_SCRIPT_LATIN : s;
}

// ---------------------------------------------------------------------------------------------
// Shaping.

struct Shaped {
  std::vector<PlacedGlyph> glyphs;  // x, y relative to the line's start on its baseline
  float width = 0;
  bool waiting = false;
  std::vector<int> faces_used;
};

// One buffer serves all shaping. Glyph arrays read from it hold until the next run clears it, so
// shape_line copies them out first.
hb_buffer_t* buffer() {
  Faces& F = faces();
  if (!F.buffer) F.buffer = hb_buffer_create();
  return F.buffer;
}

/// Shapes `line` (a part of a paragraph, no line feeds) run by run.
Shaped shape_line(const Font& font, std::string_view line, int px) {
  Shaped out;
  hb_language_t lang = font.language.empty() ? HB_LANGUAGE_INVALID
                                             : hb_language_from_string(font.language.c_str(), -1);
  float pen = 0;
  for (const TextRun& run : itemize(font, line)) {
    out.waiting = out.waiting || run.waiting;
    FaceSlot* s = open_face(run.face);
    // A run whose face is not open adds neither glyphs nor width; `waiting` was noted before this.
    if (!s) continue;
    hb_buffer_t* buf = buffer();
    hb_buffer_clear_contents(buf);
    // HarfBuzz gets the whole line with the run marked inside it, so letters at the run's edges
    // can join by their neighbours, and cluster values count from the line's start.
    hb_buffer_add_utf8(buf, line.data(), static_cast<int>(line.size()), static_cast<unsigned>(run.begin),
                       static_cast<int>(run.end - run.begin));
    hb_script_t sc = script_of(run.script);
    hb_buffer_set_script(buf, sc);
    hb_direction_t dir = hb_script_get_horizontal_direction(sc);
    // Some scripts have no fixed direction; for these the font's setting decides.
    if (dir == HB_DIRECTION_INVALID) dir = font.right_to_left ? HB_DIRECTION_RTL : HB_DIRECTION_LTR;
    hb_buffer_set_direction(buf, dir);
    if (lang != HB_LANGUAGE_INVALID) hb_buffer_set_language(buf, lang);
    // HarfBuzz works in 64ths of a pixel: 20 pixels is a scale of 1280. The font is shared by all
    // sizes, so its scale is set before each use.
    hb_font_set_scale(s->hb_font, px * 64, px * 64);
    hb_shape(s->hb_font, buf, nullptr, 0);
    unsigned n = 0;
    const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buf, &n);
    const hb_glyph_position_t* pos = hb_buffer_get_glyph_positions(buf, &n);
    for (unsigned i = 0; i < n; ++i) {
      PlacedGlyph g;
      g.face = run.face;
      g.glyph = info[i].codepoint;
      g.cluster = info[i].cluster;
      g.x = pen + pos[i].x_offset / 64.0f;
      // HarfBuzz counts y upwards, the layout downwards.
      g.y = -pos[i].y_offset / 64.0f;
      g.advance = pos[i].x_advance / 64.0f;
      pen += g.advance;
      out.glyphs.push_back(g);
    }
    if (std::find(out.faces_used.begin(), out.faces_used.end(), run.face) == out.faces_used.end())
      out.faces_used.push_back(run.face);
  }
  out.width = pen;
  return out;
}

// ---------------------------------------------------------------------------------------------
// Line breaking.

/// Byte ranges of the lines of paragraph `p` at `wrap` pixels (0: one line).
std::vector<std::pair<size_t, size_t>> wrap_paragraph(const Font& font, std::string_view p, int px, int wrap) {
  // A limit of 0 makes break_paragraph return the whole paragraph as one line with its trailing
  // spaces cut, without needing any widths.
  if (wrap <= 0 || p.empty()) return break_paragraph(p, {}, {}, 0, font.language);
  // Advances of the whole paragraph shaped once, summed per byte.
  Shaped whole = shape_line(font, p, px);
  std::vector<float> advance(p.size(), 0);
  // A ligature's whole width falls on its first byte: an "fi" glyph 12 pixels wide gives f 12 and
  // i 0. Several glyphs of one cluster add up.
  for (const PlacedGlyph& g : whole.glyphs) advance[std::min<size_t>(g.cluster, p.size() - 1)] += g.advance;
  std::vector<bool> cluster_start(p.size(), false);
  // Bytes inside a character and characters that continue a cluster stay false, so an overlong
  // word is not cut before a combining mark.
  for (const CodePoint& c : decode(p)) cluster_start[c.at] = !continues_cluster(c.cp);
  return break_paragraph(p, advance, cluster_start, static_cast<float>(wrap), font.language);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

std::vector<TextRun> itemize(const Font& font, std::string_view utf8) {
  std::vector<TextRun> runs;
  const std::vector<int> chain = chain_ids(font);
  if (chain.empty() || utf8.empty()) return runs;
  const std::vector<CodePoint> cps = decode(utf8);
  hb_unicode_funcs_t* uf = hb_unicode_funcs_get_default();

  // Scripts: characters of no script take the script before them (or after, at the start).
  std::vector<hb_script_t> scripts(cps.size(), HB_SCRIPT_INVALID);
  hb_script_t current = HB_SCRIPT_INVALID;
  for (size_t i = 0; i < cps.size(); ++i) {
    hb_script_t s = hb_unicode_script(uf, cps[i].cp);
    // In "1. a" the first three characters stay without a script until the letter comes, then the
    // loop below gives them Latin. Later spaces, digits and punctuation take the script before
    // them, which keeps runs long.
    if (s == HB_SCRIPT_COMMON || s == HB_SCRIPT_INHERITED || s == HB_SCRIPT_UNKNOWN) s = current;
    else if (current == HB_SCRIPT_INVALID)
      for (size_t k = 0; k < i; ++k) scripts[k] = s;
    scripts[i] = current = s;
  }
  // A text such as "123" has no script of its own and takes the font's.
  if (current == HB_SCRIPT_INVALID) std::fill(scripts.begin(), scripts.end(), script_of(font.script));

  // Faces: the first of the chain that has the character; marks stay with their base. A
  // character no face has takes the first face that opens (its .notdef box), so it is seen.
  int fallback_face = chain.front();
  // Fetching is allowed here, so a missing face at the head of the chain is asked for whatever the
  // text; faces after the first that opens are not touched.
  for (int id : chain)
    if (open_face(id)) {
      fallback_face = id;
      break;
    }
  std::vector<int> face(cps.size(), fallback_face);
  // A character that a face on its way may have takes a later face that has it, or waits.
  std::vector<char> waits(cps.size(), 0);
  for (size_t i = 0; i < cps.size(); ++i) {
    char32_t c = cps[i].cp;
    if (i > 0 && continues_cluster(c)) {
      // Even where that face lacks the mark: HarfBuzz can place a mark on its base only when both
      // are in one run.
      face[i] = face[i - 1];
      waits[i] = waits[i - 1];
      continue;
    }
    bool found = false;
    for (int id : chain) {
      // Only the first face on its way is asked for: a later one may not be needed.
      Has h = face_state(id, c, !waits[i]);
      // Take a Han character and a chain of a Latin face and two large faces not there yet. The
      // first large face is asked for and sets this, so the second is left alone. A later face
      // that is open and has the character still draws it, and the run stays marked as waiting to
      // be laid out again.
      if (h == Has::waiting) waits[i] = 1;
      if (h != Has::yes) continue;
      face[i] = id;
      found = true;
      break;
    }
    if (!found && waits[i]) face[i] = kWaitingFace;
    // The character keeps fallback_face and shows as that face's box. Spaces and line ends are
    // left out of the log, since nothing visible is lost.
    if (!found && !waits[i] && c != '\n' && c != '\r' && !is_space(c)) {
      char hex[16];
      std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(c));
      log_warning_once(std::string("text: no face of the font has ") + hex);
    }
  }
  for (size_t i = 0; i < cps.size(); ++i) {
    // A character ends where the next begins, so the runs cover the text without gaps.
    size_t end = i + 1 < cps.size() ? cps[i + 1].at : utf8.size();
    if (!runs.empty() && runs.back().face == face[i] && runs.back().waiting == (waits[i] != 0) &&
        script_of(runs.back().script) == scripts[i]) {
      runs.back().end = end;
    } else {
      runs.push_back({cps[i].at, end, script_tag(scripts[i]), face[i], waits[i] != 0});
    }
  }
  return runs;
}

TextLayout layout_text(const TextStyle& style, std::string_view utf8) {
  TextLayout out;
  out.px = std::clamp(style.px, 1, 512);
  const int px = out.px;
  // A missing primary face (logged) leaves its characters to the rest of the chain.
  const std::vector<int> chain = chain_ids(style.font);
  // Only a chain with no face that opens fails; an empty text still succeeds and gets one line's
  // height.
  if (std::none_of(chain.begin(), chain.end(), [](int id) { return open_face(id) != nullptr; })) return out;
  out.ok = true;

  struct Line {
    Shaped shaped;
  };
  std::vector<Line> lines;
  std::vector<int> used;
  for (int id : chain)
    if (open_face(id)) {
      used.push_back(id);  // the first face that opens sets the line even for an empty text
      break;
    }
  size_t start = 0;
  while (true) {
    size_t nl = utf8.find('\n', start);
    std::string_view para = utf8.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
    // Lets text with CR LF line ends lay out like text with LF alone.
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    // An empty paragraph still yields one empty range, so blank lines keep their height, and a
    // text ending in a line feed has an empty last line.
    for (auto [b, e] : wrap_paragraph(style.font, para, px, style.wrap_px)) {
      std::string_view piece = para.substr(b, e - b);
      Line l;
      l.shaped = shape_line(style.font, piece, px);
      // Clusters count from the piece; this makes them offsets into the whole text. In "ab\ncd"
      // the second line adds 3.
      const uint32_t base = static_cast<uint32_t>((para.data() - utf8.data()) + b);
      for (PlacedGlyph& g : l.shaped.glyphs) g.cluster += base;
      for (int f : l.shaped.faces_used)
        if (std::find(used.begin(), used.end(), f) == used.end()) used.push_back(f);
      out.waiting = out.waiting || l.shaped.waiting;
      out.lines.emplace_back(piece);
      lines.push_back(std::move(l));
    }
    if (nl == std::string_view::npos) break;
    start = nl + 1;
  }

  // The block reaches from the primary face's ascender to its descender, further only where a
  // glyph's ink does (stacked marks): a fallback face's taller metrics (Thai's room for marks
  // it may not use) would make its text shrink more than other scripts in the same box.
  int ascent = 0, descent = 0, line_h = 0;
  for (int f : used) {
    FaceSlot* s = open_face(f);
    if (!s) continue;
    if (f == used.front()) {
      ascent = ceil_px(s->ascender, px, s->upem);
      descent = ceil_px(s->descender, px, s->upem);
    }
    // Line height follows the tallest face in use, unlike the ascent and descent, so a fallback
    // script has room between lines.
    line_h = std::max(line_h, ceil_px(s->height, px, s->upem));
  }
  for (size_t i = 0; i < lines.size(); ++i)
    for (const PlacedGlyph& g : lines[i].shaped.glyphs) {
      FaceSlot* s = open_face(g.face);
      hb_glyph_extents_t ext{};
      if (s) hb_font_set_scale(s->hb_font, px * 64, px * 64);
      if (!s || !hb_font_get_glyph_extents(s->hb_font, g.glyph, &ext) || ext.height == 0) continue;
      // HarfBuzz's extents run from the top edge down with a negative height: a bearing of 16
      // pixels and a height of -20 give top 16 and bottom 4 below the baseline.
      const float top = ext.y_bearing / 64.0f - g.y, bottom = -(ext.y_bearing + ext.height) / 64.0f + g.y;
      // Ink can extend the block only at its outer edges: the first line's top and the last line's
      // bottom.
      if (i == 0) ascent = std::max(ascent, static_cast<int>(std::ceil(top - 1e-3f)));
      if (i + 1 == lines.size()) descent = std::max(descent, static_cast<int>(std::ceil(bottom - 1e-3f)));
    }
  if (style.font.line_height > 0) line_h = static_cast<int>(std::lround(style.font.line_height * px));
  // At least one pixel, so lines do not fall on one another or run upwards: a height of 24 at
  // spacing 1.5 steps 36.
  const int step = std::max(1, static_cast<int>(std::lround(line_h * style.line_spacing)));
  float width = 0;
  for (auto& l : lines) width = std::max(width, l.shaped.width);
  out.width = static_cast<int>(std::ceil(width - 1e-3f));
  out.height = ascent + descent + static_cast<int>(lines.size() - 1) * step;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Shaped& s = lines[i].shaped;
    float x0 = style.align == 1 ? (out.width - s.width) * 0.5f : style.align == 2 ? out.width - s.width : 0;
    // Each line starts on a whole pixel: a line of 80 in a block of 101 would start at 10.5 and
    // goes to 11.
    x0 = std::round(x0);
    const float baseline = static_cast<float>(ascent + static_cast<int>(i) * step);
    for (PlacedGlyph g : s.glyphs) {
      g.x += x0;
      g.y += baseline;
      out.glyphs.push_back(g);
    }
  }
  // The ink's rows need the final positions, hence a second pass. Glyphs without height, such as
  // spaces, do not count, and the first inked glyph replaces the initial values rather than being
  // compared with them.
  bool inked = false;
  for (const PlacedGlyph& g : out.glyphs) {
    FaceSlot* s = open_face(g.face);
    hb_glyph_extents_t ext{};
    if (!s) continue;
    hb_font_set_scale(s->hb_font, px * 64, px * 64);
    if (!hb_font_get_glyph_extents(s->hb_font, g.glyph, &ext) || ext.height == 0) continue;
    // Rounded outwards, so a partly covered row belongs to the ink.
    const int top = static_cast<int>(std::floor(g.y - ext.y_bearing / 64.0f));
    const int bottom = static_cast<int>(std::ceil(g.y - (ext.y_bearing + ext.height) / 64.0f));
    out.ink_top = inked ? std::min(out.ink_top, top) : top;
    out.ink_bottom = inked ? std::max(out.ink_bottom, bottom) : bottom;
    inked = true;
  }
  return out;
}

// Finds the largest size that fits by halving the range, which assumes that a larger size does not
// fit where a smaller one failed. Each step lays the text out in full, wrapping included.
TextLayout best_fit(TextStyle style, std::string_view utf8, int box_w, int box_h, int min_px) {
  auto fits = [&](const TextLayout& l) { return l.width <= box_w && l.height <= box_h; };
  TextLayout full = layout_text(style, utf8);
  if (!full.ok || fits(full)) return full;
  const int top = full.px;
  min_px = std::clamp(min_px, 1, top);
  style.px = min_px;
  TextLayout best = layout_text(style, utf8);
  // Not even the smallest size fits; it is returned all the same, and the caller gets a layout
  // larger than the box.
  if (!fits(best)) return best;
  // From here `lo` fits and `hi` + 1 does not, and `best` is the layout at `lo`. With 40 too large
  // and a minimum of 10, the first size tried is 25.
  int lo = min_px, hi = top - 1;
  while (lo < hi) {
    // Rounded up, or the loop would try `lo` forever once `hi` is one above it.
    style.px = (lo + hi + 1) / 2;
    TextLayout l = layout_text(style, utf8);
    if (fits(l)) {
      lo = style.px;
      best = std::move(l);
    } else {
      hi = style.px - 1;
    }
  }
  return best;
}

std::vector<std::string> break_lines(const TextStyle& style, std::string_view utf8) {
  TextLayout l = layout_text(style, utf8);
  return l.ok ? l.lines : std::vector<std::string>{};
}

bool measure_text(const TextStyle& style, std::string_view utf8, int& width, int& height) {
  TextLayout l = layout_text(style, utf8);
  width = l.width;
  height = l.ok ? l.height : 0;
  return l.ok;
}

bool rasterize_glyph(int face, uint32_t glyph, int px, GlyphBitmap& out) {
  // Cleared first, so a failure leaves no earlier glyph in `out`.
  out = GlyphBitmap{};
  FaceSlot* s = open_face(face);
  if (!s) return false;
  px = std::clamp(px, 1, 512);
  if (s->ft_px != px) {
    if (FT_Set_Pixel_Sizes(s->ft, 0, static_cast<FT_UInt>(px)) != 0) return false;
    s->ft_px = px;
  }
  // Uses the outline even where the font has embedded bitmaps, with light hinting to match the
  // render below.
  if (FT_Load_Glyph(s->ft, glyph, FT_LOAD_TARGET_LIGHT | FT_LOAD_NO_BITMAP) != 0) return false;
  FT_GlyphSlot slot = s->ft->glyph;
  if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) return false;
  const FT_Bitmap& bm = slot->bitmap;
  out.left = slot->bitmap_left;
  out.top = slot->bitmap_top;
  out.width = static_cast<int>(bm.width);
  out.height = static_cast<int>(bm.rows);
  // A space has no pixels; it gives an empty bitmap and still succeeds.
  out.alpha.assign(static_cast<size_t>(out.width) * out.height, 0);
  for (int y = 0; y < out.height; ++y) {
    // The pitch can exceed the width, or be negative when rows are stored upwards, so it is
    // multiplied as a signed value.
    const unsigned char* row = bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch;
    for (int x = 0; x < out.width; ++x) {
      // Monochrome rows hold one bit a pixel, highest bit first: pixel 10 is bit 5 of byte 1,
      // widened here to 0 or 255.
      uint8_t a = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] >> (7 - (x & 7))) & 1) * 255 : row[x];
      out.alpha[static_cast<size_t>(y) * out.width + x] = a;
    }
  }
  return true;
}

bool render_text(const TextStyle& style, std::string_view utf8, Image& out) {
  out = Image{};
  if (utf8.empty()) return false;
  TextLayout l = layout_text(style, utf8);
  if (!l.ok || l.width <= 0 || l.height <= 0) return false;
  out.width = l.width;
  out.height = l.height;
  out.rgba.assign(static_cast<size_t>(out.width) * out.height * 4, 0);
  // White even where transparent, so smoothing at a glyph's edge does not mix in black.
  for (size_t i = 0; i < out.rgba.size(); i += 4) out.rgba[i] = out.rgba[i + 1] = out.rgba[i + 2] = 255;
  GlyphBitmap bm;
  for (const PlacedGlyph& g : l.glyphs) {
    if (!rasterize_glyph(g.face, g.glyph, l.px, bm)) continue;
    // The bitmap's offsets count from the glyph's origin on the baseline, `top` upwards, so it is
    // subtracted from y.
    const int x0 = static_cast<int>(std::lround(g.x)) + bm.left;
    const int y0 = static_cast<int>(std::lround(g.y)) - bm.top;
    for (int y = 0; y < bm.height; ++y)
      for (int x = 0; x < bm.width; ++x) {
        int tx = x0 + x, ty = y0 + y;
        if (tx < 0 || ty < 0 || tx >= out.width || ty >= out.height) continue;
        uint8_t& dst = out.rgba[(static_cast<size_t>(ty) * out.width + tx) * 4 + 3];
        // Glyph boxes may overlap; keeping the larger coverage stops one glyph's empty pixels from
        // erasing its neighbour.
        dst = std::max(dst, bm.alpha[static_cast<size_t>(y) * bm.width + x]);
      }
  }
  return true;
}

// Asking about a wide character can start a fetch, and the answer is false while the face is on
// its way.
bool has_glyph(const Font& font, char32_t code_point) {
  for (int id : chain_ids(font))
    if (face_has(id, code_point)) return true;
  return false;
}

FontFace face_source(int face) {
  const Faces& F = faces();
  // An id outside the table, such as one for a waiting run, gives an empty source.
  if (face < 0 || face >= static_cast<int>(F.slots.size())) return {};
  return F.slots[face].source;
}

void close_fonts() {
  // Ids, the FreeType library and the shaping buffer stay, so the next use of a face opens it
  // again under the same number.
  for (FaceSlot& s : faces().slots) s.close();
}

void set_face_fetcher(FaceFetcher f) { faces().fetcher = std::move(f); }

// True when a face stopped waiting, whether it opened or was given up: either can change which
// face draws a character. Layouts made before should then be made again.
bool poll_faces() {
  Faces& F = faces();
  bool changed = false;
  for (size_t id = 0; id < F.slots.size(); ++id) {
    if (!F.slots[id].waiting) continue;
    // Tries the file again and, if it is still missing, asks the fetcher again; this settles
    // `waiting` one way or the other.
    open_face(static_cast<int>(id));
    changed = changed || !F.slots[id].waiting;
  }
  return changed;
}

int faces_waiting() {
  int n = 0;
  for (const FaceSlot& s : faces().slots) n += s.waiting ? 1 : 0;
  return n;
}

}  // namespace unveil::ui_detail
