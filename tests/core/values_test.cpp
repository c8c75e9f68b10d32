/*
 * Pins down the exact results of small value helpers at their edges: random ranges, number text,
 * command-line options, JSON reports and log excerpts. Where a rule has many cases, a test loops
 * over a table of inputs and expected results and prints the input or the result on failure. The
 * random tests share one global generator, so each seeds it before drawing.
 */
#include <gtest/gtest.h>

#include <set>

#include "app/options.h"
#include "app/report.h"
#include "platform/log.h"
#include "platform/numtext.h"
#include "platform/random.h"

namespace unveil {
namespace {

// The int range leaves out its upper end, while the float range may return it. With 20000 draws
// over three possible ints, the set ends up holding each of them.
TEST(Random, RangesHonourTheirEnds) {
  random::seed(7);
  std::set<int> ints;
  for (int i = 0; i < 20000; ++i) {
    int v = random::range(-1, 2);
    ASSERT_GE(v, -1);
    ASSERT_LT(v, 2);
    ints.insert(v);
    float f = random::range(0.0f, 1.0f);
    ASSERT_GE(f, 0.0f);
    ASSERT_LE(f, 1.0f);
    vec3 p = random::inside_unit_sphere();
    ASSERT_LE(p.sqr_length(), 1.0f);
  }
  EXPECT_EQ(ints, (std::set<int>{-1, 0, 1}));
  EXPECT_EQ(random::range(5, 5), 5) << "an empty range gives its lower end";
  EXPECT_EQ(random::range(2.0f, 2.0f), 2.0f);
}

TEST(Random, SameSeedSameDraws) {
  // Mixes float and int draws in each value, so equal lists require both overloads to follow the
  // seed.
  auto draw = [] {
    std::vector<float> v;
    for (int i = 0; i < 50; ++i) v.push_back(random::range(0.0f, 100.0f) + random::range(0, 1000));
    return v;
  };
  random::seed(42);
  auto a = draw();
  // The first draw moved the generator on; without seeding again the second list would continue
  // the sequence instead of repeating it.
  random::seed(42);
  EXPECT_EQ(a, draw());
  random::seed(43);
  EXPECT_NE(a, draw());
}

TEST(NumText, FixedTwoDecimals) {
  struct Case { float v; const char* text; };
  // Rounding works on the stored float, not on the decimal as written: 0.705f lies just below
  // 0.705 and gives 0.70, while 12.345f lies just above and gives 12.35. A negative value that
  // rounds to zero loses its minus sign.
  for (Case c : {Case{1.0f, "1.00"}, Case{0.7f, "0.70"}, Case{0.705f, "0.70"}, Case{0.0f, "0.00"}, Case{-0.001f, "0.00"},
                 Case{12.345f, "12.35"}, Case{-2.5f, "-2.50"}})
    EXPECT_EQ(numtext::fixed2(c.v), c.text) << c.v;
}

TEST(NumText, ParsesWholeNumbersOnly) {
  struct Case { const char* text; std::optional<int> v; };
  // Spaces around the number are skipped, but the rest must be a number to the last character, so
  // "1a" and "- 1" give nothing. A value too large for an int also gives nothing, rather than
  // being clamped or wrapped.
  for (Case c : {Case{"12", 12}, Case{" 12 ", 12}, Case{"-3", -3}, Case{"+4", 4}, Case{"0", 0}, Case{"", std::nullopt},
                 Case{"1a", std::nullopt}, Case{"abc", std::nullopt}, Case{"1.5", std::nullopt},
                 Case{"99999999999", std::nullopt}, Case{"- 1", std::nullopt}})
    EXPECT_EQ(numtext::parse_int(c.text), c.v) << c.text;
  EXPECT_EQ(numtext::parse_float("1.5"), 1.5f);
  EXPECT_EQ(numtext::parse_float(" -2 "), -2.0f);
  // The decimal mark is a point and a comma is refused, not read as the end of the number 1.
  EXPECT_EQ(numtext::parse_float("1,5"), std::nullopt);
  EXPECT_EQ(numtext::parse_float("nan"), std::nullopt);
  struct FloatCase {
    const char* text;
    std::optional<float> v;
  };
  // Digits on one side of the point are enough, but a lone point is not, and an exponent needs
  // digits of its own. 1e50 is past the largest float and gives nothing instead of infinity.
  for (FloatCase c : {FloatCase{".5", 0.5f}, FloatCase{"3.", 3.0f}, FloatCase{"2e-3", 2e-3f}, FloatCase{"-1.25E+2", -125.0f},
                      FloatCase{"0.1", 0.1f}, FloatCase{"1e", std::nullopt}, FloatCase{"0x10", std::nullopt},
                      FloatCase{"1e50", std::nullopt}, FloatCase{"-", std::nullopt}, FloatCase{".", std::nullopt},
                      FloatCase{"1.5.2", std::nullopt}, FloatCase{"inf", std::nullopt}, FloatCase{"--1", std::nullopt}})
    EXPECT_EQ(numtext::parse_float(c.text), c.v) << c.text;
}

TEST(Options, ParsesFlagsAndRejectsBadOnes) {
  auto ok = parse_options({"--headless", "--frames", "600", "--seed", "1", "--data-dir", "/tmp/x", "--report"});
  EXPECT_TRUE(ok.error.empty());
  EXPECT_TRUE(ok.options.headless);
  EXPECT_EQ(ok.options.frames, 600);
  EXPECT_EQ(ok.options.seed, 1u);
  EXPECT_EQ(ok.options.data_dir, "/tmp/x");
  // An option not given keeps its default, here the mouse.
  EXPECT_EQ(ok.options.autoplay_input, AutoplayInput::mouse);
  EXPECT_EQ(parse_options({"--autoplay-input", "touch"}).options.autoplay_input, AutoplayInput::touch);
  EXPECT_FALSE(ok.options.offline);
  EXPECT_EQ(ok.options.ads, "");
  auto kits = parse_options({"--offline", "--ads", "nofill"});
  EXPECT_TRUE(kits.options.offline);
  EXPECT_EQ(kits.options.ads, "nofill");
  EXPECT_FALSE(ok.options.autoplay);
  EXPECT_EQ(ok.options.statue, 0);
  EXPECT_EQ(parse_options({"--statue", "9"}).options.statue, 9);
  // The bare flag picks the script style. Each form sets both the autoplay switch and its style,
  // so code may test the switch alone.
  for (auto [arg, style] : {std::pair{"--autoplay", Options::AutoplayStyle::script},
                            std::pair{"--autoplay=human", Options::AutoplayStyle::human},
                            std::pair{"--autoplay=human-nohints", Options::AutoplayStyle::human_nohints}}) {
    auto a = parse_options({arg});
    EXPECT_TRUE(a.error.empty()) << arg;
    EXPECT_TRUE(a.options.autoplay) << arg;
    EXPECT_EQ(a.options.autoplay_style, style) << arg;
  }
  // `says` is the piece the error must quote: the refused value, or the flag itself when its value
  // is missing.
  struct Bad { std::vector<std::string> args; const char* says; };
  // A following flag is not taken as a value, so "--seed --report" is an error about --seed. A
  // statue of 0 is refused here, so 0 in the options can only mean that none was given.
  for (const Bad& b : {Bad{{"--bogus"}, "--bogus"}, Bad{{"--frames"}, "--frames"}, Bad{{"--frames", "ten"}, "ten"},
                       Bad{{"--frames", "-1"}, "-1"}, Bad{{"--seed", "--report"}, "--seed"},
                       Bad{{"--cheat-clear", "0"}, "0"}, Bad{{"--autoplay=fast"}, "fast"},
                       Bad{{"--statue", "0"}, "0"}, Bad{{"--statue", "owl"}, "owl"}, Bad{{"--statue"}, "--statue"},
                       Bad{{"--ads", "always"}, "always"}, Bad{{"--ads"}, "--ads"},
                       Bad{{"--autoplay-input", "pen"}, "pen"}, Bad{{"--data-dir", ""}, "--data-dir"}}) {
    auto r = parse_options(b.args);
    EXPECT_NE(r.error.find(b.says), std::string::npos) << r.error;
  }
}

TEST(Report, WritesOneJsonObject) {
  Report r;
  r.add("frames", 600);
  r.add("name", std::string_view("a\"b"));
  r.add("ok", true);
  // Raw text goes in unquoted, so the caller must pass valid JSON. Members keep the order in which
  // they were added.
  r.add_raw("list", "[1,2]");
  EXPECT_EQ(r.json(), "{\"frames\": 600, \"name\": \"a\\\"b\", \"ok\": true, \"list\": [1,2]}");
}

// Malformed input costs one U+FFFD per byte, not one per broken sequence: the three bytes of a
// surrogate give three. Well-formed UTF-8 passes through unescaped.
TEST(Report, QuotesAnyBytesAsValidJson) {
  struct Case { std::string_view in; const char* out; };
  // "a\xff" and "b" are separate literals because a hex escape would swallow the b as another
  // digit. The last row passes its length, 5, since a plain C string would end at the zero byte.
  const Case cases[] = {
      {"plain", "\"plain\""},
      {"\xc3\xa9\xe5\xbd\xab\xf0\x9f\x97\xbf", "\"\xc3\xa9\xe5\xbd\xab\xf0\x9f\x97\xbf\""},  // well-formed: kept
      {"a\xff" "b", "\"a\\ufffdb\""},                   // a byte that begins nothing
      {"\x80", "\"\\ufffd\""},                           // a stray continuation byte
      {"\xc0\xaf", "\"\\ufffd\\ufffd\""},               // an overlong '/'
      {"\xed\xa0\x80", "\"\\ufffd\\ufffd\\ufffd\""},     // a surrogate
      {"\xf4\x90\x80\x80", "\"\\ufffd\\ufffd\\ufffd\\ufffd\""},  // past U+10FFFF
      {"\xe2\x82", "\"\\ufffd\\ufffd\""},               // cut short
      {std::string_view("\x01\n\"\\\0", 5), "\"\\u0001\\n\\\"\\\\\\u0000\""},
  };
  for (const Case& c : cases) EXPECT_EQ(Report::quote(c.in), c.out) << Report::quote(c.in);
}

// The limit counts bytes, not characters: with 4, only the first of two three-byte characters
// fits, and the fourth byte is dropped. The size in brackets is that of the whole input.
TEST(Log, ExcerptIsOneShortEscapedLine) {
  struct Case { std::string in; size_t max; std::string out; };
  const Case cases[] = {
      {"1,0,1", 48, "1,0,1"},
      {"a\nb\tc\r", 48, "a\\nb\\tc\\x0d"},
      {"it's \"x\" \\", 48, "it\\'s \\\"x\\\" \\\\"},
      {"\xff\xc0\xaf\x7f", 48, "\\xff\\xc0\\xaf\\x7f"},
      {"\xec\x8a\xa4\xed\x85\x8c", 48, "\xec\x8a\xa4\xed\x85\x8c"},  // Korean kept as it is
      {"\xec\x8a\xa4\xed\x85\x8c", 4, "\xec\x8a\xa4... (6 bytes)"},   // never half a character
      {std::string(1 << 20, 'x'), 8, "xxxxxxxx... (1048576 bytes)"},
  };
  // The failure message shows just the first 20 bytes, as one input is a megabyte long.
  for (const Case& c : cases) EXPECT_EQ(log_excerpt(c.in, c.max), c.out) << c.in.substr(0, 20);
}

}  // namespace
}  // namespace unveil
