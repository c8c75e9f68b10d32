// The string table on the real game scene: the choice of language and font, look-ups by code,
// the language choice dialog driven by taps, and a table complete for every label.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <iterator>
#include <map>
#include <regex>

#include "engine/core/install.h"
#include "engine/device/locale_language.h"
#include "engine/headless/headless_device.h"
#include "content/ui_style.h"
#include "engine/sdk/device_games_services.h"
#include "localisation/localStr.h"
#include "localisation/local_lang_bt.h"
#include "localisation/local_ui_tx.h"
#include "platform/device.h"
#include "ui/pop_message.h"
#include "ui/ui_fixture.h"
#include "ui/ui_texts.h"
#include "support/utf8.h"

namespace unveil::testing {
namespace {

// Drives the string table through a loaded game scene, with a headless device whose language and
// number format the tests set, and compares the labels on screen with the rows of
// localStr::ar_str. Order matters: the device language or the stored choice is set first, and load
// then picks the language number from it. languageNum and ar_str are static, so some tests write
// them directly to reach a row without loading again. Further down, a small font-file reader tells
// which code points a face can draw, and the last test checks the locale conversion without a
// scene.
class StringTableTest : public ScreensTest {
 protected:
  void SetUp() override {
    ScreensTest::SetUp();
    // Installed before a test body can call load, so the scene starts with the language and number
    // format set on dev.
    install_device(&dev);
  }
  void TearDown() override {
    ScreensTest::TearDown();
    // dev is a member of the fixture, so the global device is cleared while dev still exists,
    // after the base has taken down its screens.
    install_device(nullptr);
  }
  static text* label_of(std::string_view screen, std::string_view name) {
    Object* o = control(screen, name);
    // Null both when the control is missing and when it has no text component; tests that
    // dereference the result rely on the scene having both.
    return o ? o->get_component<text>() : nullptr;
  }
  /// The table's text of `code` in language `n`, as the file holds it.
  static std::string table_text(int n, std::string_view code) {
    const csv_value* v = localStr::ar_str.at(n).find(code);
    // The marker makes a missing code differ from an empty text. A row number outside the table
    // throws from at() instead.
    return v ? CSVReader::to_text(*v, {}) : "<absent>";
  }
  HeadlessDevice dev;
};

TEST_F(StringTableTest, TheDeviceLanguageChoosesTheLanguageTheFontAndTheSpacing) {
  struct Case {
    const char* device;
    int number;
    Font font;
    float spacing;
  };
  // Dutch, and Chinese without a script, have no row of their own here and fall to language 1,
  // which keeps the designed font and a line spacing of 1. The other rows take the face for their
  // language code and the tighter 0.64.
  const Case cases[] = {
      {"Japanese", 5, fonts::global("ja"), 0.64f},          {"Dutch", 1, fonts::display_bold(), 1},
      {"Chinese", 1, fonts::display_bold(), 1},             {"ChineseSimplified", 6, fonts::global("zh-Hans"), 0.64f},
      {"ChineseTraditional", 7, fonts::global("zh-Hant"), 0.64f}, {"Korean", 0, fonts::global("ko"), 0.64f},
      {"Thai", 11, fonts::global("th"), 0.64f},             {"Russian", 8, fonts::global("ru"), 0.64f},
      {"Vietnamese", 12, fonts::global("vi"), 0.64f},
  };

  for (const Case& c : cases) {
    dev.set_system_language(c.device);
    load();
    EXPECT_EQ(localStr::languageNum, c.number) << c.device;
    EXPECT_EQ(localStr::systemLanguage, c.device);
    EXPECT_FALSE(store.has_key("lang")) << "the device's language is never stored";
    text* tag = label_of("main", "tagline");
    ASSERT_NE(tag, nullptr);
    EXPECT_EQ(tag->font, c.font) << c.device;
    EXPECT_FLOAT_EQ(tag->line_spacing, c.spacing) << c.device;
    EXPECT_EQ(tag->get_text(), table_text(c.number, "cut_hint")) << c.device;
    // The language's own name under the globe: the language's font, but in language 1 the
    // designed one.
    text* name = label_of("main", "tx_lang");
    EXPECT_EQ(name->font, c.number == 1 ? fonts::sans_bold() : c.font) << c.device;
    EXPECT_FLOAT_EQ(name->line_spacing, c.spacing) << c.device;
    EXPECT_EQ(name->get_text(), control("main", "tx_lang")->get_component<local_lang_bt>()->ar_langName[c.number]);
  }
}

TEST_F(StringTableTest, AStoredChoiceWinsOverTheDeviceAndABadOneShowsEnglishUntouched) {
  store.set_int("lang", 8);
  for (const char* device : {"Japanese", "Thai"}) {
    dev.set_system_language(device);
    load();
    EXPECT_EQ(localStr::languageNum, 8) << device;
    EXPECT_EQ(label_of("main", "tagline")->get_text(), table_text(8, "cut_hint"));
  }
  // The rows run from 0 to 12, so 57 names none of them. The game shows language 1, logs the
  // number and leaves the stored value alone.
  store.set_int("lang", 57);
  load();
  EXPECT_EQ(localStr::languageNum, 1);
  EXPECT_EQ(store.get_int("lang"), 57) << "kept for a build that knows it";
  EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& l) { return l.find("57") != std::string::npos; }));
  store.set_string("lang", "ja");
  load();
  EXPECT_EQ(localStr::languageNum, 1) << "an unreadable choice reads as 1";
}

TEST_F(StringTableTest, GetStrTurnsTheValueIntoTextInTheDevicesFormat) {
  dev.set_number_format({",", "."});
  // Row 0 covers the conversions: /n becomes a line break, a backslash before n is dropped, 007 is
  // read as a number and shown as 7, and +5 as 5. Row 1 has five cells under six codes, so its
  // last code, late, is absent.
  localStr::ar_str = CSVReader::Parse(
      "two,escaped,zeros,decimal,plus,late\n"
      "A/nB,a\\nb,007,\"3,50\",+5,later\n"
      "C/nD/n,x,1,2,3",
      dev.number_format());
  struct Case {
    int language;
    const char* code;
    std::string shown;
  };
  const Case cases[] = {
      {0, "two", "A\nB"},      {0, "escaped", "anb"},  {0, "zeros", "7"},   {0, "decimal", "3,50"},
      {0, "plus", "5"},        {0, "late", "later"},   {1, "late", "#none"}, {1, "two", "C\nD\n"},
      {0, "absent", "#none"},  {2, "two", "#none"},    {-1, "two", "#none"},
  };
  for (const Case& c : cases) {
    // Writing the number directly selects a row of the small table without a load that would
    // replace it. Languages 2 and -1 lie outside its two rows and must answer #none rather than
    // index past the end.
    localStr::languageNum = c.language;
    EXPECT_EQ(localStr::getStr(c.code), c.shown) << c.code << " in language " << c.language;
  }
  localStr::languageNum = 0;
  // rfind from position 0 can match only at the start, so this tests a prefix and leaves the rest
  // of the message free to change.
  EXPECT_EQ(ui_texts::get("already_running").rfind("The game is already open.", 0), 0u)
      << "a code not in the table answers from the English list";
  EXPECT_EQ(ui_texts::get("two"), "A\nB") << "a code in the table answers from it";
}

TEST_F(StringTableTest, TheGlobeOpensTheChoiceBackClosesItAndChoosingStoresAndReloads) {
  load();
  EXPECT_EQ(localStr::languageNum, 1);
  tap(control("main", "bt_lang"));
  ASSERT_TRUE(ui_manager::isOpen("lang"));
  EXPECT_EQ(stack_size(), 2u) << "the dialog is on the back-key stack";
  back();
  EXPECT_FALSE(ui_manager::isOpen("lang"));
  EXPECT_EQ(stack_size(), 1u);

  for (int choice : {1, 5}) {  // the language in use, then another
    tap(control("main", "bt_lang"));
    ASSERT_TRUE(ui_manager::isOpen("lang"));
    // The Ref reads false once its object is destroyed. That shows the reload even for choice 1,
    // where the language number and the texts stay the same.
    Ref<Object> old_main = ui_manager::getGbj("main");
    tap(control("lang", "bt_lang" + std::to_string(choice)));
    run_frames(1);
    // The default of -1 is no language number, so a key that was never written cannot pass for a
    // stored choice.
    EXPECT_EQ(store.get_int("lang", -1), choice);
    EXPECT_FALSE(old_main) << "the game scene was loaded again for " << choice;
    EXPECT_EQ(localStr::languageNum, choice);
    EXPECT_FALSE(ui_manager::isOpen("lang"));
    EXPECT_EQ(label_of("main", "tagline")->get_text(), table_text(choice, "cut_hint"));
  }
}

TEST_F(StringTableTest, TheChoiceMarksTheCurrentLanguage) {
  dev.set_system_language("Thai");
  load();
  tap(control("main", "bt_lang"));
  for (int n = 0; n < localStr::kLanguageCount; ++n) {
    Object* row = control("lang", "bt_lang" + std::to_string(n));
    ASSERT_NE(row, nullptr);
    // Thai is language 11, so exactly that row carries the mark and the accent colour; the other
    // rows must have neither.
    EXPECT_EQ(find_in(row, "check")->active_self(), n == 11) << n;
    EXPECT_EQ(find_in(row, "face")->get_component<image>()->color, n == 11 ? ui_style::kAccent : ui_style::kPaperTint);
    // Each name in a face of its own script, whatever the current language.
    EXPECT_EQ(find_in(row, "label")->get_component<text>()->font, fonts::global(localStr::language_code(n)));
  }
}

/// The string codes the service kits' sources ask for.
std::vector<std::string> kit_source_codes() {
  namespace fs = std::filesystem;
  const fs::path src = UNVEIL_SOURCE_DIR "/src";
  std::vector<fs::path> files = {src / "content" / "services_art.cpp", src / "app" / "service_kits.cpp"};
  for (const char* dir : {"engine/sdk", "services"})
    for (const auto& e : fs::directory_iterator(src / dir))
      if (e.path().extension() == ".cpp") files.push_back(e.path());
  // The first pattern takes the literal that opens a tr, getStr or get call. The second takes
  // everything between the braces of Code{...}, and the third then picks each quoted code out of
  // it, so Code{"a", "b"} gives a and b.
  const std::regex call(R"re(\b(?:tr|getStr|get)\("([a-z][a-z0-9_]*)")re"), code(R"re(Code\{([^}]*)\})re"),
      quoted(R"re("([a-z][a-z0-9_]*)")re");
  std::vector<std::string> out;
  for (const fs::path& f : files) {
    std::ifstream in(f);
    const std::string s((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // An unreadable file would otherwise just shorten the list, and the table would be checked
    // against fewer codes without notice.
    EXPECT_FALSE(s.empty()) << "cannot read " << f;
    for (std::sregex_iterator m(s.begin(), s.end(), call), end; m != end; ++m) out.push_back((*m)[1]);
    for (std::sregex_iterator m(s.begin(), s.end(), code), end; m != end; ++m) {
      const std::string inside = (*m)[1];
      for (std::sregex_iterator q(inside.begin(), inside.end(), quoted); q != end; ++q) out.push_back((*q)[1]);
    }
  }
  return out;
}

TEST_F(StringTableTest, EveryCodeALabelIsGivenIsInEveryLanguage) {
  load();
  ASSERT_EQ(localStr::ar_str.size(), static_cast<size_t>(localStr::kLanguageCount)) << "13 data lines";
  std::vector<std::string> codes = {"ok", "error_network"};  // asked for by the game's own code
  // Walks the scene with an explicit stack: each object popped gives its label's code, if it has
  // one, and pushes its children. The order of the codes does not matter, and duplicates only
  // repeat a look-up.
  std::vector<Object*> todo = scene_roots();
  while (!todo.empty()) {
    Object* o = todo.back();
    todo.pop_back();
    if (auto* l = o->get_component<local_ui_tx>()) codes.push_back(l->code);
    for (size_t i = 0; i < o->child_count(); ++i) todo.push_back(o->child(i));
  }
  // Guards against a walk that found next to nothing, which would let the look-ups below pass
  // without testing much.
  ASSERT_GT(codes.size(), 20u);
  // The service kits' screens are made only while they show: their codes are read from their
  // sources (tr("code"), Code{...}, getStr("code")), with the games kit's board titles.
  const std::vector<std::string> kit_codes = kit_source_codes();
  // Known codes that the patterns must find. If the sources changed their way of asking for texts,
  // this fails instead of the scan quietly returning less.
  for (const char* c : {"ad_reward_in", "gs_your_rank", "offer_variant_body", "house_play"})
    ASSERT_NE(std::find(kit_codes.begin(), kit_codes.end(), c), kit_codes.end()) << c << " not found in the kits' sources";
  codes.insert(codes.end(), kit_codes.begin(), kit_codes.end());
  for (const auto& b : GamesKitSettings{}.boards) codes.push_back(b.title_code);
  const std::string asset = resources::load_text("localStr").value_or("");
  const auto header = CSVReader::split_cells(CSVReader::split_lines(asset)[0]);
  for (int n = 0; n < localStr::kLanguageCount; ++n) {
    // A row with fewer cells than the header lacks its last codes, so comparing sizes catches gaps
    // even in codes that no label or kit asks for.
    EXPECT_EQ(localStr::ar_str[n].size(), header.size()) << "language " << n << " is short of a code";
    for (const std::string& code : codes) EXPECT_NE(localStr::ar_str[n].find(code), nullptr) << code << " in " << n;
  }
  // The table is what its sources give.
  if (std::system("python3 --version > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3 to check the sources";
  const std::string check = "python3 " UNVEIL_SOURCE_DIR "/tools/make_localstr.py --check";
  EXPECT_EQ(std::system(check.c_str()), 0) << "assets/localStr.csv is out of date: run tools/make_localstr.py";
}

/// The faces a font draws with: its chain where fonts have one, else its one face.
template <class F>
std::vector<std::pair<std::string, int>> faces_of(const F& f) {
  std::vector<std::pair<std::string, int>> out;
  // The condition depends on F, so the branch that uses members F lacks is discarded instead of
  // failing to compile. That is why this is a template although it is called with Font.
  if constexpr (requires { f.chain(); }) {
    for (const auto& face : f.chain()) out.emplace_back(face.file, face.index);
  } else {
    out.emplace_back(f.file, f.face);
  }
  return out;
}

/// The code points a face maps to a glyph, read from its font file's cmap (formats 4 and 12; a
/// .ttc by face index). Read once per face.
class face_cmap {
 public:
  face_cmap(const std::string& file, int index) : data_(bytes_of(file)) {
    size_t font = 0;
    // A collection keeps a list of four-byte font offsets from byte 12, so face 2 is found through
    // the offset at byte 20. A plain font file starts at 0, whatever the index.
    if (u32(0) == 0x74746366) font = u32(12 + 4 * static_cast<size_t>(index));  // 'ttcf'
    const size_t tables = u16(font + 4);
    // Table records are 16 bytes each, with the tag first and the offset at +8. That offset counts
    // from the start of the file, not of the face, so font is not added to it.
    for (size_t t = 0; t < tables; ++t)
      if (u32(font + 12 + 16 * t) == 0x636d6170) cmap_ = u32(font + 12 + 16 * t + 8);  // 'cmap'
    // The widest Unicode subtable: format 12 over format 4.
    for (size_t r = 0, n = cmap_ ? u16(cmap_ + 2) : 0; r < n; ++r) {
      // Subtable offsets count from the start of the cmap table, unlike the table offsets above,
      // so cmap_ is added.
      const size_t at = cmap_ + u32(cmap_ + 4 + 8 * r + 4);
      const uint32_t platform = u16(cmap_ + 4 + 8 * r);
      if (platform != 0 && platform != 3) continue;
      // The scan does not stop at a format 4 subtable, because a format 12 one may follow, and
      // has() uses that first when both exist.
      if (u16(at) == 12) sub12_ = at;
      else if (u16(at) == 4 && !sub4_) sub4_ = at;
    }
  }
  // Also false for a file that could not be read: its bytes are empty, reads past the end give 0,
  // and neither offset is set.
  bool opened() const { return sub12_ || sub4_; }
  bool has(char32_t c) const {
    if (sub12_) {
      for (size_t g = 0, n = u32(sub12_ + 12); g < n; ++g) {
        const size_t at = sub12_ + 16 + 12 * g;
        // A group holds its first code point, its last, and the glyph of the first. With 0x41 to
        // 0x5A starting at glyph 10, 0x43 gets 10 + 2 = 12. Glyph 0 is the font's missing-glyph
        // box, so it counts as not mapped.
        if (c >= u32(at) && c <= u32(at + 4)) return u32(at + 8) + (c - u32(at)) != 0;
      }
      return false;
    }
    if (!sub4_ || c > 0xffff) return false;
    // The field holds twice the segment count, hence the halving. The four arrays follow one
    // another, with two spare bytes after the ends: for 3 segments they begin at 14, 22, 28 and 34
    // from the subtable's start.
    const size_t segs = u16(sub4_ + 6) / 2, ends = sub4_ + 14, starts = ends + 2 * segs + 2;
    const size_t deltas = starts + 2 * segs, ranges = deltas + 2 * segs;
    for (size_t s = 0; s < segs; ++s) {
      // Segments are sorted by their end, so the first one ending at or after c is the only one
      // that can hold it. If c lies before its start, c falls in a gap.
      if (c > u16(ends + 2 * s)) continue;
      const uint32_t start = u16(starts + 2 * s);
      if (c < start) return false;
      const uint32_t delta = u16(deltas + 2 * s), range = u16(ranges + 2 * s);
      // A non-zero range is a byte distance from its own slot in the ranges array. For segment 1,
      // range 8 and the fourth character, the glyph is read at ranges + 2 + 8 + 6.
      uint32_t g = range == 0 ? c : u16(ranges + 2 * s + range + 2 * (c - start));
      // A 0 in the glyph array means no glyph. It must return before delta is added, which could
      // turn it into a glyph number.
      if (range != 0 && g == 0) return false;
      // The sum wraps at 16 bits, which is how a delta lowers a number: 0x41 + 0xFFC9 = 0x1000A,
      // leaving glyph 10.
      return ((g + delta) & 0xffff) != 0;
    }
    return false;
  }

 private:
  /// A file's bytes, read once (the faces of a .ttc share them).
  static const std::vector<char>& bytes_of(const std::string& file) {
    static std::map<std::string, std::vector<char>> files;
    // A file that cannot be opened keeps its empty entry, so it is not tried again for another
    // face.
    auto [it, fresh] = files.try_emplace(file);
    if (fresh) {
      std::ifstream in(file, std::ios::binary | std::ios::ate);
      if (in) {
        it->second.resize(static_cast<size_t>(in.tellg()));
        in.seekg(0);
        in.read(it->second.data(), static_cast<std::streamsize>(it->second.size()));
      }
    }
    return it->second;
  }
  uint32_t u16(size_t at) const {
    // Font files are big-endian. The casts stop bytes of 0x80 and above from being sign-extended
    // where char is signed, and a read past the end gives 0, so a truncated file cannot cause an
    // overrun.
    return at + 2 <= data_.size() ? (static_cast<unsigned char>(data_[at]) << 8) | static_cast<unsigned char>(data_[at + 1]) : 0;
  }
  uint32_t u32(size_t at) const { return (u16(at) << 16) | u16(at + 2); }
  // Refers to an entry of the static map in bytes_of. Map entries do not move when others are
  // added, so the reference stays valid.
  const std::vector<char>& data_;
  size_t cmap_ = 0, sub4_ = 0, sub12_ = 0;
};

/// Code points of `s` that no face of `f` has a glyph for (a label draws them as boxes).
std::string missing_glyphs(const Font& f, std::string_view s) {
  static std::map<std::pair<std::string, int>, face_cmap> cache;
  std::vector<const face_cmap*> faces;
  for (const auto& key : faces_of(f)) {
    // Builds the reader only when the key is new. The pointers collected below stay valid because
    // the map's entries keep their addresses.
    auto it = cache.try_emplace(key, key.first, key.second).first;
    if (it->second.opened()) faces.push_back(&it->second);
  }
  // One readable face in the chain is enough to go on. With none, the marker is returned, which is
  // not empty and so fails the callers' comparison with an empty string.
  if (faces.empty()) return "<cannot read " + f.file + ">";
  std::string missing;
  for (char32_t c : code_points(s)) {
    const bool drawn =
        c == '\n' || std::any_of(faces.begin(), faces.end(), [c](const face_cmap* m) { return m->has(c); });
    if (!drawn) {
      // The longest entry, a space, U+ and six hex digits, takes 10 bytes with its terminator.
      char buf[16];
      std::snprintf(buf, sizeof buf, " U+%04X", static_cast<unsigned>(c));
      missing += buf;
    }
  }
  return missing;
}

TEST_F(StringTableTest, EachLanguagesFaceHasAGlyphForEveryTextAndName) {
  load();
  ASSERT_NE(localStr::instance, nullptr);
  const std::vector<std::string>& names =
      control("main", "tx_lang")->get_component<local_lang_bt>()->ar_langName;
  for (int n = 0; n < localStr::kLanguageCount; ++n) {
    const std::string_view code = localStr::language_code(n);
    const Font face = n == 1 ? localStr::instance->font_eng : localStr::instance->font_global(code);
    // getStr reads the current language, so it has to match the face being checked.
    localStr::languageNum = n;
    for (const auto& [key, value] : localStr::ar_str.at(n))
      EXPECT_EQ(missing_glyphs(face, localStr::getStr(key)), "") << key << " in " << code;
    EXPECT_EQ(missing_glyphs(fonts::global(code), names.at(n)), "") << "the name of " << code;
  }
  // Proves that the search can fail: the letter a has a glyph and is not listed, while the second
  // code point is reported.
  EXPECT_EQ(missing_glyphs(fonts::sans(), "a\xcd\xb8"), " U+0378") << "the check sees a missing glyph";
}

TEST_F(StringTableTest, SystemTextsAndNumbersFollowTheLanguageAndTheDevice) {
  dev.set_system_language("Korean");
  // A decimal comma paired with Korean shows that the two settings are independent: the language
  // picks the row for ok, and the device's format alone turns the hp value into 1,00.
  dev.set_number_format({",", "."});
  load();
  pop_message::open("x");
  EXPECT_EQ(pop_message::instance->ar_tx_bt[0]->get_text(), table_text(0, "ok"));
  g().setToGame();
  run_frames(1);
  EXPECT_EQ(find_in(control("game", "hp"), "tx")->get_component<text>()->get_text(), "hp 1,00");
}

TEST(DeviceLocale, NumberFormatsByLanguageAndRegion) {
  struct Case {
    const char* locale;
    const char* decimal;
    const char* group;
  };
  // Locales come with an underscore or a hyphen, with or without a region or an encoding suffix.
  // The region can override the language, as de-CH does against de_DE, and an empty locale gives a
  // point and a comma. Some group separators take several bytes, so they are compared as strings.
  const Case cases[] = {
      {"en_US.UTF-8", ".", ","}, {"de_DE", ",", "."}, {"de-CH", ".", "\xe2\x80\x99"}, {"fr_FR", ",", "\xe2\x80\xaf"},
      {"ru", ",", "\xc2\xa0"},   {"ja", ".", ","},    {"pt_BR", ",", "."},           {"es-MX", ".", ","},
      {"zh-Hant-TW", ".", ","},  {"", ".", ","},
  };
  for (const Case& c : cases) {
    const numtext::number_format f = number_format_for_locale(c.locale);
    EXPECT_EQ(f.decimal_separator, c.decimal) << c.locale;
    EXPECT_EQ(f.group_separator, c.group) << c.locale;
  }
  HeadlessDevice d;
  d.set_locale("zh-Hant");
  EXPECT_EQ(d.system_language(), "ChineseTraditional");
  // Austria has no texts of its own, so the language part alone decides the name.
  d.set_locale("de_AT");
  EXPECT_EQ(d.system_language(), "German");
  EXPECT_EQ(d.number_format().decimal_separator, ",");
  d.set_locale("pt_PT");  // the Brazilian texts, in Portugal's number format
  EXPECT_EQ(d.system_language(), "Portuguese");
  EXPECT_EQ(d.number_format().decimal_separator, ",");
}

}  // namespace
}  // namespace unveil::testing
