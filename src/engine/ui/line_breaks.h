#pragma once
// Where a paragraph's lines end, by the rules of its language's typesetting:
// - everywhere: Unicode's line-breaking rules (libunibreak); Thai words from libthai's
//   dictionary; no line starts with small kana or the long-vowel mark; a dash after a space stays
//   with the word before it;
// - Korean: lines end at spaces between words (keep-all); a word wider than the line breaks
//   between syllables;
// - Japanese: lines end between phrases (a run of kanji, katakana or hiragana keeps together,
//   and okurigana and particles stay with the word they follow) where the line allows;
// - Chinese: a line ends after a clause's punctuation where that leaves the line well filled;
// - Chinese, Japanese and Korean: the last line never holds one character alone (nor one
//   character and its punctuation).
// The work is linear in the paragraph's length: each candidate is looked at a bounded number of
// times, however long the text and however few break points it has.
#include <cstddef>
#include <string_view>
#include <utility>
#include <vector>

namespace unveil::ui_detail {

/// Byte ranges [begin, end) of the lines of paragraph `p` (no line feeds), trailing spaces left
/// out. `advance[b]` is the width the character starting at byte b adds (0 inside a character);
/// `cluster_start[b]` is true where a grapheme cluster starts; `limit` is the line's width in
/// the same units (<= 0: one line). `language` is a BCP 47 code ("ko", "ja", "zh-Hans", "ru"...).
std::vector<std::pair<size_t, size_t>> break_paragraph(std::string_view p, const std::vector<float>& advance,
                                                       const std::vector<bool>& cluster_start, float limit,
                                                       std::string_view language);

/// Whether a line may not start with `c` in any of the game's scripts: closing punctuation,
/// small kana and the long-vowel mark, Thai vowels and marks that follow their consonant.
bool forbidden_line_start(char32_t c);

}  // namespace unveil::ui_detail
