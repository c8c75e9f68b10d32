// The string table as the game reads it: each row is the language its number says (known by its
// own name, as the language choice shows it), every text keeps English's placeholders and line
// breaks; and the reader strips any number of quotes at a cell's ends and reads past a
// byte-order mark.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "content/local_layout.h"
#include "localisation/CSVReader.h"
#include "localisation/csv_json.h"
#include "localisation/localStr.h"
#include "platform/resources.h"

namespace unveil::testing {
namespace {

// Checks the shipped string table for consistency between languages, then the CSV reader itself on
// a small file written for the purpose. The first two tests read the table afresh and turn cells
// into text with text_of or to_text; the helpers below reduce a text to its placeholders and its
// count of line breaks, which are compared with English. The last test points the global asset
// root at a temporary directory for a single read.
std::string text_of(const csv_record& r, const std::string& code) {
  const csv_value* v = r.find(code);
  return v ? CSVReader::to_text(*v, numtext::number_format{}) : std::string("<none>");
}

std::vector<std::string> placeholders(const std::string& s) {
  std::vector<std::string> out;
  const std::regex re{"\\{[^{}]*\\}"};
  for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator(); ++it) out.push_back(it->str());
  // Sorted because a translation may need another word order: {a} {b} and {b} {a} compare equal,
  // while a placeholder used twice must still appear twice.
  std::sort(out.begin(), out.end());
  return out;
}

size_t breaks(const std::string& s) {
  size_t n = 0;
  // The table writes a line break as the two characters /n, so that pair is counted and the search
  // resumes after both.
  for (size_t at = s.find("/n"); at != std::string::npos; at = s.find("/n", at + 2)) ++n;
  return n;
}

TEST(TableRows, EachRowIsTheLanguageOfItsNumber) {
  const std::vector<csv_record> table = CSVReader::Read("localStr");
  ASSERT_EQ(table.size(), static_cast<size_t>(localStr::kLanguageCount));
  for (int n = 0; n < localStr::kLanguageCount; ++n)
    EXPECT_EQ(text_of(table[n], "language_name"), language_names().at(n))
        << "row " << n << " should be " << localStr::language_code(n);
}

TEST(TableRows, EveryTextKeepsEnglishsPlaceholdersAndLineBreaks) {
  const std::vector<csv_record> table = CSVReader::Read("localStr");
  // Stops the test before the rows are indexed, since a short table would be read past its end.
  ASSERT_EQ(table.size(), static_cast<size_t>(localStr::kLanguageCount));
  const csv_record& en = table[localStr::kEnglish];
  for (int n = 0; n < localStr::kLanguageCount; ++n)
    for (const auto& [code, value] : table[n]) {
      const std::string s = CSVReader::to_text(value, numtext::number_format{}), e = text_of(en, code);
      EXPECT_EQ(placeholders(s), placeholders(e)) << localStr::language_code(n) << " \"" << code << "\": " << s;
      EXPECT_EQ(breaks(s), breaks(e)) << localStr::language_code(n) << " \"" << code << "\": " << s;
    }
}

TEST(TableRows, TheReaderStripsEveryEndQuoteAndReadsPastAByteOrderMark) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "table_rows_bom";
  std::filesystem::create_directories(dir);
  {
    // The inner block closes the stream, so the whole file is on disk before it is read.
    std::ofstream out(dir / "marked.csv", std::ios::binary);
    // The comma inside the quoted run_gain cell must not split it. Doubled quotes inside a cell
    // stay doubled, as in a""b; only runs at the ends are removed.
    out << "\xef\xbb\xbf" "ok,run_gain,title\n"
        << "\"\"\"OK\"\"\",\"\"\"{n}, \"\"this\"\" run\",\"\"\"\"\n"
        << "\"\"Aceptar\",\"{n} en esta partida\"\"\"\"\",\"a\"\"b\"";
  }
  const std::string root = resources::asset_root();
  resources::set_asset_root(dir.string());
  const std::vector<csv_record> table = CSVReader::Read("marked");
  // The root is restored before the first assertion, so a failure that ends the test cannot leave
  // later tests reading from the temporary directory.
  resources::set_asset_root(root);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(text_of(table[0], "ok"), "OK") << "the first code is found: the mark is not part of its name";
  EXPECT_EQ(text_of(table[0], "run_gain"), "{n}, \"\"this\"\" run") << "three quotes at each end go, the inner ones stay";
  EXPECT_EQ(text_of(table[0], "title"), "") << "a cell of quotes only is empty";
  EXPECT_EQ(text_of(table[1], "ok"), "Aceptar") << "two leading quotes, none trailing";
  EXPECT_EQ(text_of(table[1], "run_gain"), "{n} en esta partida") << "four trailing quotes";
  EXPECT_EQ(text_of(table[1], "title"), "a\"\"b");
}

}  // namespace
}  // namespace unveil::testing
