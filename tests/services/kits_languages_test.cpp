// The service kits' screens in the player's language: every advertisement, the games kit's
// sign-in dialog and views, and both offer cards, opened in each language. Every label shown reads
// the string table (no "#none", no unfilled "{n}"), is set in the language's font with a glyph for
// each character, and fits its box.
#include <string>
#include <vector>

#include "engine/ui/text_shaper.h"
#include "localisation/localStr.h"
#include "services/kits_fixture.h"
#include "support/utf8.h"

namespace unveil::testing {
namespace {

class KitsLanguagesTest : public KitsTest {
 protected:
  /// Checks every label shown under `root`; returns how many it saw.
  int expect_localised(Object* root, const std::string& where) {
    int seen = 0;
    if (!root) {
      ADD_FAILURE() << where << " is not showing";
      return seen;
    }
    std::vector<Object*> todo{root};
    while (!todo.empty()) {
      Object* o = todo.back();
      todo.pop_back();
      if (!o->active_in_hierarchy()) continue;
      for (size_t i = 0; i < o->child_count(); ++i) todo.push_back(o->child(i));
      auto* t = o->get_component<text>();
      // The game's name is a wordmark, drawn in its own face in every language.
      if (!t || t->get_text().empty() || o->name() == "logo") continue;
      ++seen;
      const std::string& s = t->get_text();
      const std::string what = where + " / " + o->name() + " \"" + s + "\"";
      EXPECT_EQ(s.find("#none"), std::string::npos) << what;
      EXPECT_EQ(s.find("{n}"), std::string::npos) << what;
      EXPECT_EQ(localStr::ar_str.at(localStr::kEnglish).find(s), nullptr) << what << " shows a string code";
      if (localStr::uses_font_global()) {
        EXPECT_EQ(t->font, localStr::localFont) << what;
      }
      for (char32_t c : code_points(s)) {
        if (c != '\n') {
          EXPECT_TRUE(ui_detail::has_glyph(t->font, c)) << what << ": no glyph for U+" << std::hex << static_cast<unsigned>(c);
        }
      }
      const Rect r = o->get_component<rect_transform>()->rect();
      ui_detail::TextStyle st;
      st.font = t->font;
      st.px = static_cast<int>(t->font_size + 0.5f);
      st.line_spacing = t->line_spacing;
      st.wrap_px = t->wrap ? static_cast<int>(r.w) : 0;
      const ui_detail::TextLayout l =
          t->shrink_to_fit ? ui_detail::best_fit(st, s, static_cast<int>(r.w), static_cast<int>(r.h),
                                                 static_cast<int>(t->min_font_size + 0.5f))
                           : ui_detail::layout_text(st, s);
      EXPECT_LE(l.width, r.w + 1) << what << " runs wider than its box at " << l.px;
      EXPECT_LE(l.height, r.h + 1) << what << " runs taller than its box at " << l.px;
    }
    return seen;
  }

};

TEST_F(KitsLanguagesTest, EveryKitScreenReadsTheTableInTheLanguagesFontAndFits) {
  for (int n = 0; n < localStr::kLanguageCount; ++n) {
    store.set_int("lang", n);
    kits.reset();
    World::get().reset();  // a fresh program: the offer cards show once a run
    make_kits(plain_network());
    load();
    ASSERT_EQ(localStr::languageNum, n);
    visit_kit_screens(std::string(localStr::language_code(n)), [&](Object* overlay, const std::string& where) {
      const int seen = expect_localised(overlay, where);
      if (where.ends_with("counting down")) {
        EXPECT_GT(seen, 2) << where;
      }
    });
  }
}

TEST_F(KitsLanguagesTest, InJapaneseTheRewardedAdAndTheBoardShowTheTablesTexts) {
  store.set_int("lang", 5);
  load();
  kits->ads.initialize([] {});
  kits->ads.load(AdKind::rewarded, "00000000000000b2");
  run_seconds(1.2f);
  kits->ads.show(AdKind::rewarded, "00000000000000b2");
  run_frames(2);
  EXPECT_EQ(text_of(in_overlay(kits->ads.overlay(), "countdown")), "15\xe7\xa7\x92\xe5\xbe\x8c\xe3\x81\xab\xe5\xa0\xb1\xe9\x85\xac\xe3\x82\x92\xe7\x8d\xb2\xe5\xbe\x97")
      << "15秒後に報酬を獲得";
  kits->ads.clear();
  kits->games.init_service();
  kits->games.confirm_sign_in("Ada");
  run_seconds(0.6f);
  kits->games.report_score(450, "score");
  kits->games.show_leaderboard("score");
  run_frames(1);
  EXPECT_EQ(text_of(in_overlay(kits->games.overlay(), "best")), "\xe3\x83\x99\xe3\x82\xb9\xe3\x83\x88 450") << "ベスト 450";
  EXPECT_EQ(text_of(in_overlay(kits->games.overlay(), "title")), localStr::getStr("gs_board_score"));
}

}  // namespace
}  // namespace unveil::testing
