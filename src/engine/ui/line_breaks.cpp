#include "engine/ui/line_breaks.h"

#include <hb.h>
#include <linebreak.h>
#include <thai/thbrk.h>
#include <thai/thwbrk.h>

#include <algorithm>
#include <string>

#include "platform/log.h"

namespace unveil::ui_detail {
namespace {

struct CodePoint {
  char32_t cp;
  size_t at;  // byte offset
};

std::vector<CodePoint> decode(std::string_view s) {
  std::vector<CodePoint> out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const size_t at = i;
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      ++i;
      out.push_back({0xfffd, at});
      continue;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1f) : len == 3 ? (c & 0x0f) : (c & 0x07);
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3f);
    i += len;
    out.push_back({cp, at});
  }
  return out;
}

hb_unicode_general_category_t category(char32_t c) {
  return hb_unicode_general_category(hb_unicode_funcs_get_default(), c);
}

bool is_space(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000 || c == 0xa0; }

bool is_punctuation(char32_t c) {
  switch (category(c)) {
    case HB_UNICODE_GENERAL_CATEGORY_CONNECT_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_DASH_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_CLOSE_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_FINAL_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_INITIAL_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_OTHER_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_OPEN_PUNCTUATION:
      return true;
    default:
      return false;
  }
}

/// A character a reader counts: not a space, not punctuation.
bool is_letter(char32_t c) { return !is_space(c) && !is_punctuation(c); }

bool is_thai(char32_t c) { return c >= 0x0e00 && c <= 0x0e7f; }

enum class Kana { other, kanji, hiragana, katakana };
Kana kana_class(char32_t c) {
  if ((c >= 0x4e00 && c <= 0x9fff) || (c >= 0x3400 && c <= 0x4dbf) || (c >= 0xf900 && c <= 0xfaff) || c == 0x3005 ||
      (c >= 0x20000 && c <= 0x2ffff))
    return Kana::kanji;
  if (c >= 0x3041 && c <= 0x309f) return Kana::hiragana;
  if ((c >= 0x30a0 && c <= 0x30ff && c != 0x30fb) || (c >= 0x31f0 && c <= 0x31ff) || (c >= 0xff66 && c <= 0xff9f))
    return Kana::katakana;
  return Kana::other;
}

/// Small kana and the long-vowel mark: Japanese and Chinese UI text never starts a line with one
/// (the strict reading of their line-break class).
bool is_conditional_japanese_starter(char32_t c) {
  switch (c) {
    case 0x3041: case 0x3043: case 0x3045: case 0x3047: case 0x3049: case 0x3063: case 0x3083: case 0x3085:
    case 0x3087: case 0x308e: case 0x3095: case 0x3096: case 0x30a1: case 0x30a3: case 0x30a5: case 0x30a7:
    case 0x30a9: case 0x30c3: case 0x30e3: case 0x30e5: case 0x30e7: case 0x30ee: case 0x30f5: case 0x30f6:
    case 0x30fc:
      return true;
    default:
      return (c >= 0x31f0 && c <= 0x31ff) || (c >= 0xff67 && c <= 0xff70);
  }
}

bool is_dash(char32_t c) { return c == 0x2013 || c == 0x2014 || c == 0x2015; }

ThBrk* thai_breaker() {
  static ThBrk* brk = [] {
    ThBrk* b = th_brk_new(nullptr);
    if (!b) log_warning_once("text: libthai's dictionary is missing; Thai lines break only at spaces");
    return b;
  }();
  return brk;
}

/// allowed[b]: a line may end at byte b (before the character starting there) of `p`.
std::vector<bool> break_opportunities(std::string_view p, const std::vector<CodePoint>& cps, std::string_view language) {
  static const bool init = [] {
    init_linebreak();
    return true;
  }();
  (void)init;
  std::vector<bool> allowed(p.size() + 1, false);
  std::vector<char> brks(p.size());
  const std::string lang(language.substr(0, 2));
  set_linebreaks_utf8(reinterpret_cast<const utf8_t*>(p.data()), p.size(), lang.empty() ? nullptr : lang.c_str(),
                      brks.data());
  for (size_t b = 1; b < p.size(); ++b)
    allowed[b] = brks[b - 1] == LINEBREAK_ALLOWBREAK || brks[b - 1] == LINEBREAK_MUSTBREAK;
  for (size_t i = 0; i < cps.size(); ++i) {
    if (is_conditional_japanese_starter(cps[i].cp)) allowed[cps[i].at] = false;
    // "word — word": the dash after a space stays on the line of the word before it.
    if (is_dash(cps[i].cp) && i > 0 && is_space(cps[i - 1].cp)) allowed[cps[i].at] = false;
  }
  // Thai writes no spaces between words: the dictionary finds them.
  for (size_t i = 0; i < cps.size();) {
    if (!is_thai(cps[i].cp)) {
      ++i;
      continue;
    }
    size_t j = i;
    std::vector<wchar_t> w;
    while (j < cps.size() && is_thai(cps[j].cp)) w.push_back(static_cast<wchar_t>(cps[j++].cp));
    w.push_back(0);
    if (ThBrk* brk = thai_breaker(); brk && w.size() > 2) {
      std::vector<int> pos(w.size());
      int n = th_brk_wc_find_breaks(brk, reinterpret_cast<const thwchar_t*>(w.data()), pos.data(), pos.size());
      for (int k = 0; k < n; ++k)
        if (pos[k] > 0 && static_cast<size_t>(pos[k]) < w.size() - 1) allowed[cps[i + pos[k]].at] = true;
    }
    i = j;
  }
  return allowed;
}

/// Whether a Japanese line may end between `a` and `b` by phrase: runs of one kind of character
/// keep together, kana after kanji or katakana (okurigana, particles) stays with it, and the
/// honorific o/go stays with the kanji it comes before.
bool japanese_phrase_break(char32_t before_a, char32_t a, char32_t b, char32_t after_b) {
  const Kana ka = kana_class(a), kb = kana_class(b);
  if (ka == Kana::other || kb == Kana::other) return true;
  const auto honorific = [](char32_t c) { return c == 0x304a || c == 0x3054; };
  if (ka != Kana::hiragana && honorific(b) && kana_class(after_b) == Kana::kanji) return true;
  if (ka == kb) return false;
  if (kb == Kana::hiragana) return false;
  if (ka == Kana::hiragana && honorific(a) && kana_class(before_a) != Kana::hiragana &&
      kb == Kana::kanji)
    return false;
  return true;
}

/// Candidates of one rank, scanned forward by a cursor that never goes back.
struct Tier {
  std::vector<size_t> at;  // ascending byte offsets, the paragraph's end last
  size_t cursor = 0;
};

}  // namespace

bool forbidden_line_start(char32_t c) {
  if (is_conditional_japanese_starter(c) || is_dash(c)) return true;
  switch (c) {
    case 0x3001: case 0x3002: case 0xff0c: case 0xff0e: case 0xff01: case 0xff1f: case 0xff1a: case 0xff1b:
    case 0x30fb: case 0x2026: case 0x2025: case 0x3005: case 0x309d: case 0x309e: case 0x30fd: case 0x30fe:
    case ',': case '.': case '!': case '?': case ':': case ';': case '%':
      return true;
    default:
      break;
  }
  // Thai vowels written after their consonant, and the repetition mark.
  if (c == 0x0e30 || c == 0x0e32 || c == 0x0e33 || c == 0x0e45 || c == 0x0e46) return true;
  switch (category(c)) {
    case HB_UNICODE_GENERAL_CATEGORY_CLOSE_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_FINAL_PUNCTUATION:
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
      return true;
    default:
      return false;
  }
}

std::vector<std::pair<size_t, size_t>> break_paragraph(std::string_view p, const std::vector<float>& advance,
                                                       const std::vector<bool>& cluster_start, float limit,
                                                       std::string_view language) {
  std::vector<std::pair<size_t, size_t>> lines;
  const size_t n = p.size();
  auto trim = [&](size_t s, size_t e) {
    while (e > s && (p[e - 1] == ' ' || p[e - 1] == '\t')) --e;
    return e;
  };
  if (limit <= 0 || p.empty()) {
    lines.emplace_back(0, trim(0, n));
    return lines;
  }
  std::vector<float> prefix(n + 1, 0);
  for (size_t b = 0; b < n; ++b) prefix[b + 1] = prefix[b] + (b < advance.size() ? advance[b] : 0);
  auto width = [&](size_t s, size_t e) { return prefix[trim(s, e)] - prefix[s]; };
  limit += 0.5f;  // a line exactly as wide as the box fits

  const std::vector<CodePoint> cps = decode(p);
  std::vector<size_t> letters(n + 1, 0);  // letters before byte b
  {
    size_t count = 0, ci = 0;
    for (size_t b = 0; b <= n; ++b) {
      letters[b] = count;
      if (ci < cps.size() && cps[ci].at == b) {
        if (is_letter(cps[ci].cp)) ++count;
        ++ci;
      }
    }
  }
  auto letters_in = [&](size_t s, size_t e) { return letters[e] - letters[s]; };

  const std::vector<bool> allowed = break_opportunities(p, cps, language);
  const std::string_view lang2 = language.substr(0, 2);
  const bool korean = lang2 == "ko", japanese = lang2 == "ja", chinese = lang2 == "zh";
  const bool cjk = korean || japanese || chinese;

  // Rank 0: the breaks this language prefers; rank 1: every allowed break; rank 2: grapheme
  // clusters, for a word wider than the line.
  Tier tiers[3];
  for (size_t i = 1; i < cps.size(); ++i) {
    const size_t b = cps[i].at;
    if (allowed[b]) {
      tiers[1].at.push_back(b);
      const char32_t a = cps[i - 1].cp, c = cps[i].cp;
      bool preferred = true;
      if (korean) preferred = !(is_letter(a) && is_letter(c));
      else if (japanese) preferred = japanese_phrase_break(i > 1 ? cps[i - 2].cp : 0, a, c, i + 1 < cps.size() ? cps[i + 1].cp : 0);
      else if (chinese) preferred = is_punctuation(a) || is_space(a);
      if (preferred) tiers[0].at.push_back(b);
    }
    if (b < cluster_start.size() && cluster_start[b] && !forbidden_line_start(cps[i].cp)) tiers[2].at.push_back(b);
  }
  for (Tier& t : tiers) t.at.push_back(n);
  // Chinese prefers a clause's end only where the line is at least half full; the others keep
  // words whole wherever they fit.
  const float preferred_fill = chinese ? 0.5f : 0.0f;

  // The furthest candidate of `t` after `start` and not past `end` whose line fits; 0 if none.
  // Moves the tier's cursor to the first candidate that did not fit.
  auto furthest = [&](Tier& t, size_t start, size_t end) -> size_t {
    while (t.cursor < t.at.size() && t.at[t.cursor] <= start) ++t.cursor;
    size_t best = 0;
    size_t k = t.cursor;
    while (k < t.at.size() && t.at[k] <= end && width(start, t.at[k]) <= limit) best = t.at[k++];
    t.cursor = k;
    return best;
  };
  auto next_after = [&](Tier& t, size_t start) {
    while (t.cursor < t.at.size() && t.at[t.cursor] <= start) ++t.cursor;
    return t.cursor < t.at.size() ? t.at[t.cursor] : n;
  };

  size_t start = 0;
  while (start < n) {
    if (width(start, n) <= limit) {
      lines.emplace_back(start, trim(start, n));
      start = n;
      break;
    }
    size_t end = n;
    size_t cut = furthest(tiers[0], start, n);
    if (cut && width(start, cut) < preferred_fill * limit) cut = 0;
    if (!cut && (korean || japanese)) end = next_after(tiers[0], start);  // the word that does not fit
    if (!cut) cut = furthest(tiers[1], start, end);
    if (!cut) cut = furthest(tiers[2], start, end);
    if (!cut) cut = next_after(tiers[2], start);  // one cluster a line at least
    lines.emplace_back(start, trim(start, cut));
    start = cut;
  }
  if (lines.empty()) lines.emplace_back(0, 0);

  // A lone character on the last line takes company from the line before, where both still fit.
  if (cjk && lines.size() >= 2 && letters_in(lines.back().first, n) <= 1) {
    const size_t ps = lines[lines.size() - 2].first, ls = lines.back().first;
    for (Tier& t : tiers) {
      auto it = std::lower_bound(t.at.begin(), t.at.end(), ls);
      size_t found = 0;
      while (it != t.at.begin()) {
        const size_t c = *--it;
        if (c <= ps) break;
        if (width(c, n) > limit) break;
        if (letters_in(c, n) >= 2 && letters_in(ps, c) >= 2) {
          found = c;
          break;
        }
      }
      if (found) {
        lines[lines.size() - 2].second = trim(ps, found);
        lines.back() = {found, trim(found, n)};
        break;
      }
    }
  }
  return lines;
}

}  // namespace unveil::ui_detail
