// The table reader: splitting lines and cells exactly as its two patterns do under ECMAScript
// rules, the value cells' clean-up, and the three value kinds in the device's number format.
#include <gtest/gtest.h>

#include <random>
#include <regex>
#include <string>
#include <vector>

#include "localisation/CSVReader.h"
#include "localisation/csv_json.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace unveil::testing {
namespace {

// Checks the table reader from three sides. Whole texts go through Parse and are compared as JSON,
// single cells go through convert and back through to_text, and the hand-written splitters are
// compared with std::regex running the reader's own patterns. The last test reads by asset name,
// for a table that is missing and one that exists. The number format is passed in by the tests, so
// those results don't hang on the device's settings.
const numtext::number_format kEnglish{};
// Decimal mark first, then the group mark: "3,50" is three and a half here, while the point in
// "3.50" is dropped and leaves 350.
const numtext::number_format kGerman{",", "."};

// One JSON line per record, so a single string comparison covers the number of records, their
// order, their keys and the kind of each value. A table without records gives an empty string.
std::string dump(std::string_view text, const numtext::number_format& f = kEnglish) {
  std::string out;
  for (const csv_record& r : CSVReader::Parse(text, f)) out += to_json(r) + "\n";
  return out;
}

// The reference for the splitters: the pieces between matches plus the tail, so n matches give n +
// 1 pieces, empty ones included, and an empty text gives one empty piece.
std::vector<std::string> regex_split(std::string_view text, std::string_view pattern) {
  const std::regex re{std::string(pattern), std::regex::ECMAScript};
  // The regex iterator points into this string, so it has to be a named copy that outlives the
  // loop.
  const std::string s(text);
  std::vector<std::string> out;
  size_t last = 0;
  for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator(); ++it) {
    out.push_back(s.substr(last, it->position() - last));
    last = it->position() + it->length();
  }
  out.push_back(s.substr(last));
  return out;
}

// Copies the views into strings so that they can be compared with what regex_split returns; the
// text behind the views must still be alive at the call.
std::vector<std::string> strings(const std::vector<std::string_view>& v) { return {v.begin(), v.end()}; }

TEST(CsvReader, TheEdgeCasesOfTheFormat) {
  struct Case {
    const char* what;
    std::string text, records;
  };
  // A blank line splits into one empty cell, which is why it yields a record with the first column
  // alone. In a,b"c,d the first comma has one quote after it, an odd number, and stays in the
  // cell; the second has none and splits, leaving a,b"c and d. In the line-end case, the empty
  // record between 4 and 5 comes from the doubled CR.
  const Case cases[] = {
      {"an empty asset", "", ""},
      {"only the header", "a,b", ""},
      {"a line break at the end adds a record of the first column",
       "a,b\nx,y\n", "{\"a\": {\"text\": \"x\"}, \"b\": {\"text\": \"y\"}}\n{\"a\": {\"text\": \"\"}}\n"},
      {"a blank line takes its place in the list", "a,b\nx,y\n\nz,w",
       "{\"a\": {\"text\": \"x\"}, \"b\": {\"text\": \"y\"}}\n{\"a\": {\"text\": \"\"}}\n"
       "{\"a\": {\"text\": \"z\"}, \"b\": {\"text\": \"w\"}}\n"},
      {"a quoted comma stays in its cell", "a,b,c\na,\"b,c\",d",
       "{\"a\": {\"text\": \"a\"}, \"b\": {\"text\": \"b,c\"}, \"c\": {\"text\": \"d\"}}\n"},
      {"an unmatched quote protects the commas before it", "a,b,c\na,b\"c,d",
       "{\"a\": {\"text\": \"a,b\\\"c\"}, \"b\": {\"text\": \"d\"}}\n"},
      {"every quote at the ends goes, doubled ones inside stay", "a\n\"say \"\"hi\"\"\"",
       "{\"a\": {\"text\": \"say \\\"\\\"hi\"}}\n"},
      {"backslashes go from values, column names keep theirs", "C:\\k\nC:\\dir\\x",
       "{\"C:\\\\k\": {\"text\": \"C:dirx\"}}\n"},
      {"a quoted header cell keeps its quotes", "\"code\",b\n1,2", "{\"\\\"code\\\"\": {\"int\": 1}, \"b\": {\"int\": 2}}\n"},
      {"short lines lack keys, long ones drop cells", "a,b,c\n1\n1,2,3,4",
       "{\"a\": {\"int\": 1}}\n{\"a\": {\"int\": 1}, \"b\": {\"int\": 2}, \"c\": {\"int\": 3}}\n"},
      {"a name twice keeps its place and the later value", "a,b,a\n1,2,3", "{\"a\": {\"int\": 3}, \"b\": {\"int\": 2}}\n"},
      {"a line of only commas is empty cells", "a,b,c\n,,", "{\"a\": {\"text\": \"\"}, \"b\": {\"text\": \"\"}, \"c\": {\"text\": \"\"}}\n"},
      {"CR LF, LF CR, LF and CR each end a line; CR CR is two", "a\r\n1\n\r2\n3\r4\r\r5",
       "{\"a\": {\"int\": 1}}\n{\"a\": {\"int\": 2}}\n{\"a\": {\"int\": 3}}\n{\"a\": {\"int\": 4}}\n"
       "{\"a\": {\"text\": \"\"}}\n{\"a\": {\"int\": 5}}\n"},
      {"a quote never spans lines", "a,b\n\"x,\ny\",z",
       "{\"a\": {\"text\": \"x\"}, \"b\": {\"text\": \"\"}}\n{\"a\": {\"text\": \"y\"}, \"b\": {\"text\": \"z\"}}\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(dump(c.text), c.records) << c.what;
}

TEST(CsvReader, CellsBecomeIntegersDecimalsOrTexts) {
  struct Case {
    const char* cell;
    const numtext::number_format* format;
    std::string value, shown;  // as JSON, and as the string table turns it back into text
  };
  // The integer kind takes an optional leading sign and digits, with spaces around, up to the
  // 32-bit limits; one past either limit becomes a decimal. A point, a group mark or a trailing
  // minus also makes a decimal, even for a whole number such as "5." or the German "3.50". A
  // decimal keeps its trailing zeros, but a zero loses its minus. The fraction of 29 places is
  // rounded to 28 with the half going up, from ...6785 to ...679. The largest decimal plus one
  // stays text.
  const Case cases[] = {
      {" 42 ", &kEnglish, "{\"int\": 42}", "42"},
      {"-7", &kEnglish, "{\"int\": -7}", "-7"},
      {"+5", &kEnglish, "{\"int\": 5}", "5"},
      {"007", &kEnglish, "{\"int\": 7}", "7"},
      {"2147483647", &kEnglish, "{\"int\": 2147483647}", "2147483647"},
      {"-2147483648", &kEnglish, "{\"int\": -2147483648}", "-2147483648"},
      {"2147483648", &kEnglish, "{\"decimal\": \"2147483648\"}", "2147483648"},
      {"-2147483649", &kEnglish, "{\"decimal\": \"-2147483649\"}", "-2147483649"},
      {"3.50", &kEnglish, "{\"decimal\": \"3.50\"}", "3.50"},
      {"3,50", &kGerman, "{\"decimal\": \"3.50\"}", "3,50"},
      {"3.50", &kGerman, "{\"decimal\": \"350\"}", "350"},  // "." groups digits there
      {"1,234.5", &kEnglish, "{\"decimal\": \"1234.5\"}", "1234.5"},
      {"-0.050", &kEnglish, "{\"decimal\": \"-0.050\"}", "-0.050"},
      {".5", &kEnglish, "{\"decimal\": \"0.5\"}", "0.5"},
      {"5.", &kEnglish, "{\"decimal\": \"5\"}", "5"},
      {" 12- ", &kEnglish, "{\"decimal\": \"-12\"}", "-12"},
      {"-0.00", &kEnglish, "{\"decimal\": \"0.00\"}", "0.00"},
      {"79228162514264337593543950335", &kEnglish, "{\"decimal\": \"79228162514264337593543950335\"}",
       "79228162514264337593543950335"},
      {"0.12345678901234567890123456785", &kEnglish, "{\"decimal\": \"0.1234567890123456789012345679\"}",
       "0.1234567890123456789012345679"},
      {"79228162514264337593543950336", &kEnglish, "{\"text\": \"79228162514264337593543950336\"}",
       "79228162514264337593543950336"},
      {"1e5", &kEnglish, "{\"text\": \"1e5\"}", "1e5"},
      {"", &kEnglish, "{\"text\": \"\"}", ""},
      {".", &kEnglish, "{\"text\": \".\"}", "."},
      {",5", &kEnglish, "{\"text\": \",5\"}", ",5"},
      {"1.2.3", &kEnglish, "{\"text\": \"1.2.3\"}", "1.2.3"},
      {"+-5", &kEnglish, "{\"text\": \"+-5\"}", "+-5"},
      {"-5-", &kEnglish, "{\"text\": \"-5-\"}", "-5-"},
      {"- 5", &kEnglish, "{\"text\": \"- 5\"}", "- 5"},
      {"\"12\"", &kEnglish, "{\"int\": 12}", "12"},
      {"1\\2", &kEnglish, "{\"int\": 12}", "12"},
  };
  for (const Case& c : cases) {
    const csv_value v = CSVReader::convert(c.cell, *c.format);
    EXPECT_EQ(to_json(v), c.value) << "cell \"" << c.cell << "\"";
    // The trip back uses the same format, so the German 3.50 is shown as "3,50" again. It restores
    // the value and not the spelling: "007" comes back as "7" and "1,234.5" without its group
    // mark.
    EXPECT_EQ(CSVReader::to_text(v, *c.format), c.shown) << "cell \"" << c.cell << "\"";
  }
}

TEST(CsvReader, SplitsAsTheEcmaScriptPatternsDo) {
  // The loop below takes the patterns as its reference, so it would follow a changed pattern
  // without complaint; the fixed lengths catch a change that adds or drops characters.
  EXPECT_EQ(CSVReader::SPLIT_RE.size(), 32u);
  EXPECT_EQ(CSVReader::LINE_SPLIT_RE.size(), 15u);
  std::vector<std::string> texts = {"",      ",",     ",,,",      "\"",       "a\"b,c\"d,e", "\",\",\"",
                                    "\"\"\"", "a,\"\"", "\r\n\r",   "\n\r\n",   "\r\r\n\n",   "x\ry\n"};
  // And a seeded spread of short texts over the characters that matter.
  std::mt19937 gen(7);
  const char alphabet[] = {'a', ',', '"', '\r', '\n', '\\', ' '};
  for (int i = 0; i < 400; ++i) {
    // Lengths run from 0 to 23. Taking remainders of the generator's output gives the same texts
    // with any standard library, which the std distributions don't promise, so a failure can be
    // repeated.
    std::string s(gen() % 24, ' ');
    for (char& ch : s) ch = alphabet[gen() % sizeof alphabet];
    texts.push_back(s);
  }
  for (const std::string& t : texts) {
    EXPECT_EQ(strings(CSVReader::split_lines(t)), regex_split(t, CSVReader::LINE_SPLIT_RE)) << "lines of " << t;
    // The lines come from the regex and not from split_lines, so a mistake in the line splitter
    // can't change what the cell splitter is tested on.
    for (const std::string& line : regex_split(t, CSVReader::LINE_SPLIT_RE))
      EXPECT_EQ(strings(CSVReader::split_cells(line)), regex_split(line, CSVReader::SPLIT_RE)) << "cells of " << line;
  }
}

TEST(CsvReader, ReadsAnAssetWithoutItsByteOrderMarkAndAMissingOneAsEmpty) {
  // Quiet only around the read that is meant to fail; logging is back on before the real table is
  // read.
  set_log_quiet(true);
  EXPECT_TRUE(CSVReader::Read("no/such/table").empty());
  set_log_quiet(false);
  const std::vector<csv_record> table = CSVReader::Read("localStr");
  // Stops the test before table[0] is used on an empty list.
  ASSERT_FALSE(table.empty());
  EXPECT_NE(table[0].find("ok"), nullptr) << "the first column name is read without a mark before it";
}

}  // namespace
}  // namespace unveil::testing
