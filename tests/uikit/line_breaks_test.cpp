// Line breaking as each script's own typesetting has it: Korean at spaces, Japanese between
// phrases, no lone character on a CJK text's last line, a Russian dash kept with the word before
// it, no line starting with a character its script forbids there, and work linear in the text.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/ui/line_breaks.h"
#include "engine/ui/text_shaper.h"
#include "platform/ui.h"
#include "support/utf8.h"

namespace unveil::testing {
namespace {

using ui_detail::TextStyle;

bool fonts_present() {
  for (const char* lang : {"ko", "ja", "zh-Hans", "ru"})
    for (const FontFace& f : fonts::global(lang).chain())
      if (!fonts::available(Font{f.file, f.index, "Latn", false, {}, {}, 0})) return false;
  return true;
}
#define REQUIRE_FONTS() \
  if (!fonts_present()) GTEST_SKIP() << "Noto fonts missing (tools/setup.sh installs them)"

std::vector<std::string> lines_at(const char* lang, std::string_view text, int wrap) {
  TextStyle st;
  st.font = fonts::global(lang);
  st.px = 40;
  st.wrap_px = wrap;
  return ui_detail::break_lines(st, text);
}

int width_of(const char* lang, std::string_view text) {
  TextStyle st;
  st.font = fonts::global(lang);
  st.px = 40;
  int w = 0, h = 0;
  ui_detail::measure_text(st, text, w, h);
  return w;
}

std::string joined(const std::vector<std::string>& lines, const char* sep = "/") {
  std::string s;
  for (size_t i = 0; i < lines.size(); ++i) s += (i ? sep : "") + lines[i];
  return s;
}

/// Every way the words of a text can be kept whole: no line boundary falls inside one of `words`
/// at any width where that word fits on a line of its own.
struct KeepCase {
  const char* lang;
  const char* text;
  std::vector<std::string> words;
};

TEST(LineBreaks, WordsOfEachScriptStayWholeWhereTheLineAllows) {
  REQUIRE_FONTS();
  const KeepCase cases[] = {
      // Korean breaks at the spaces between words, never between the syllables of one.
      {"ko", "짧은 영상을 보고 이어서 플레이하세요", {"플레이하세요", "이어서", "영상을"}},
      {"ko", "누른 채 드래그: 위아래로 줄을 고르고 좌우로 탑을 돌려요", {"고르고", "위아래로", "돌려요"}},
      {"ko", "스테이지를 깰 때마다 조각상을 얻어요. 몇 개나 드러낼 수 있을까요?", {"드러낼", "조각상을", "있을까요?"}},
      // Japanese keeps katakana words, okurigana and particles with their word.
      {"ja", "ほかのプレイヤーの参考になります", {"プレイヤーの", "参考に"}},
      {"ja", "もう一方のウィンドウを閉じてください", {"ウィンドウを", "閉じてください"}},
      {"ja", "ステージをクリアするたびに像が手に入る。いくつ見つけられるかな？", {"ステージを", "いくつ", "クリアする"}},
      {"ja", "しばらくしてからもう一度お試しください", {"お試しください"}},
  };
  for (const KeepCase& c : cases) {
    const int full = width_of(c.lang, c.text);
    for (int wrap = full / 5; wrap < full; wrap += 8) {
      const std::vector<std::string> lines = lines_at(c.lang, c.text, wrap);
      const std::string all = joined(lines, "|");
      for (const std::string& w : c.words) {
        if (width_of(c.lang, w) > wrap) continue;
        std::string flat = all;
        flat.erase(std::remove(flat.begin(), flat.end(), '|'), flat.end());
        if (flat.find(w) == std::string::npos) continue;  // a space inside it went at the break
        EXPECT_NE(all.find(w), std::string::npos) << c.lang << " at " << wrap << ": \"" << w << "\" split in " << all;
      }
    }
  }
}

TEST(LineBreaks, AKoreanWordWiderThanTheLineBreaksBetweenSyllables) {
  REQUIRE_FONTS();
  const char* word = "플레이하세요";
  const std::vector<std::string> lines = lines_at("ko", word, width_of("ko", word) / 2 + 4);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(joined(lines, ""), word);
}

TEST(LineBreaks, TheLastLineOfCjkTextNeverHoldsOneCharacterAlone) {
  REQUIRE_FONTS();
  struct Case {
    const char* lang;
    const char* text;
  };
  const Case cases[] = {
      {"zh-Hans", "每通过一关，就能赢得它的雕像。你能揭开多少座？"},
      {"zh-Hant", "雕像現在有翡翠款了。通過一關即可贏得一座。"},
      {"zh-Hans", "点击卡片切换颜色塔"},
      {"ja", "ステージごとに新しい見た目"},
      {"ja", "暗い縞模様のブロックを切ってブーストをためよう"},
      {"ko", "스테이지마다 새로운 모습 탑"},
  };
  for (const Case& c : cases) {
    const int full = width_of(c.lang, c.text);
    for (int wrap = std::max(full / 4, 4 * 40); wrap < full; wrap += 6) {  // four characters a line or more
      const std::vector<std::string> lines = lines_at(c.lang, c.text, wrap);
      if (lines.size() < 2) continue;
      int letters = 0;
      for (char32_t ch : code_points(lines.back()))
        if (!ui_detail::forbidden_line_start(ch) && ch != 0xff1f && ch != 0x3002 && ch != 0xff01 && ch != ' ') ++letters;
      EXPECT_GE(letters, 2) << c.lang << " at " << wrap << ": " << joined(lines);
    }
  }
}

TEST(LineBreaks, NoLineStartsWithACharacterItsScriptForbidsThere) {
  REQUIRE_FONTS();
  struct Case {
    const char* lang;
    const char* text;
  };
  const Case cases[] = {
      {"ru", "Удерживайте и ведите: вверх и вниз — выбор ряда, в стороны — поворот башни"},
      {"ja", "ゲームオーバー。ネットワークに接続できません。しばらくしてからもう一度お試しください。"},
      {"zh-Hans", "松开手指，再重新拖动。网络连接失败！请稍后再试。"},
      {"th", "ผ่านด่านไหนก็ได้รูปปั้นของด่านนั้น คุณจะเผยได้กี่ชิ้น?"},
      {"fr", "Chaque niveau réussi te donne sa statue. Combien en dévoileras-tu\u00a0?"},
  };
  for (const Case& c : cases) {
    const int full = width_of(c.lang, c.text);
    for (int wrap = full / 8; wrap < full; wrap += 5)
      for (const std::string& l : lines_at(c.lang, c.text, wrap)) {
        ASSERT_FALSE(l.empty());
        EXPECT_FALSE(ui_detail::forbidden_line_start(code_points(l).front()))
            << c.lang << " at " << wrap << ": a line starts \"" << l << "\"";
      }
  }
}

TEST(LineBreaks, WrappingIsLinearInTheTextsLength) {
  REQUIRE_FONTS();
  // No break point at all for a megabyte: each line is cut between clusters. A wrap that
  // rescans the paragraph for every line would take hours here.
  const std::string word(1 << 20, 'x');
  const std::vector<std::string> lines = lines_at("en", word, 200);
  ASSERT_GT(lines.size(), 1000u);
  size_t total = 0;
  for (const std::string& l : lines) total += l.size();
  EXPECT_EQ(total, word.size());
  // And Korean of one endless word, where keep-all leaves only the syllables.
  std::string ko;
  for (int i = 0; i < 100000; ++i) ko += "플";
  EXPECT_GT(lines_at("ko", ko, 300).size(), 1000u);
}

}  // namespace
}  // namespace unveil::testing

namespace unveil::testing {
namespace {

TEST(TextFit, ThaiFitsItsBoxAtTheSizeOfTheOtherScripts) {
  REQUIRE_FONTS();
  // One line in a low box: the fit is decided by the block's height, where Thai's face asks for
  // room its glyphs do not use.
  struct Case {
    const char* lang;
    const char* text;
  };
  const Case cases[] = {{"en", "RESUME"}, {"ru", "ДАЛЕЕ"}, {"th", "เล่นต่อ"}, {"th", "ด่านถัดไป"}, {"ja", "再開"}};
  int latin = 0;
  for (const Case& c : cases) {
    TextStyle st;
    st.font = fonts::global(c.lang);
    st.px = 60;
    const ui_detail::TextLayout l = ui_detail::best_fit(st, c.text, 600, 56, 10);
    ASSERT_TRUE(l.ok);
    EXPECT_LE(l.height, 56) << c.lang;
    EXPECT_GE(l.ink_top, 0) << c.lang << ": every mark inside the block";
    EXPECT_LE(l.ink_bottom, l.height) << c.lang;
    if (latin == 0) latin = l.px;
    EXPECT_GE(l.px, latin - 1) << c.lang << " \"" << c.text << "\" set smaller than the Latin label";
  }
  // Marks stacked above the face's ascender or below its descender still lie inside the block.
  for (const Case& c : {Case{"vi", "A\u0302\u0303\u0301\u0309"}, Case{"en", "g\u0323\u0324\u0330\u0331"}}) {
    TextStyle st;
    st.font = fonts::global(c.lang);
    st.px = 60;
    const ui_detail::TextLayout l = ui_detail::layout_text(st, c.text);
    EXPECT_GE(l.ink_top, 0) << c.lang << " \"" << c.text << "\": ink above the block";
    EXPECT_LE(l.ink_bottom, l.height) << c.lang << " \"" << c.text << "\": ink below the block";
  }
}

}  // namespace
}  // namespace unveil::testing
