// A table cell far longer than any text (a damaged or hostile table): cut at a character's start
// and logged, so no label lays out megabytes; the rest of the table reads as usual.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "localisation/CSVReader.h"
#include "platform/log.h"

namespace unveil {
namespace {

TEST(CsvCellCap, AHugeCellIsCutAtACharacterAndLogged) {
  struct Case {
    const char* name;
    std::string cell;
  };
  const Case cases[] = {
      {"no break points", std::string(10 << 20, 'x')},
      {"line breaks", [] {
         std::string s;
         for (int i = 0; i < 1 << 20; ++i) s += "/n";
         return s;
       }()},
      {"a character across the limit", std::string(CSVReader::kMaxCell - 1, 'a') + "\xe3\x81\x82" + std::string(100, 'b')},
  };
  for (const Case& c : cases) {
    std::vector<std::string> log;
    set_log_sink([&](LogLevel, std::string_view line) { log.emplace_back(line); });
    const auto rows = CSVReader::Parse("code,en,ja\nplay," + c.cell + ",short\n", numtext::number_format{});
    set_log_sink({});
    ASSERT_EQ(rows.size(), 2u) << c.name;
    const std::string* en = std::get_if<std::string>(rows[0].find("en"));
    ASSERT_NE(en, nullptr) << c.name;
    EXPECT_LE(en->size(), CSVReader::kMaxCell) << c.name;
    EXPECT_GE(en->size(), CSVReader::kMaxCell - 3) << c.name;
    EXPECT_EQ(*en, c.cell.substr(0, en->size())) << c.name;
    EXPECT_NE(static_cast<unsigned char>(c.cell[en->size()]) & 0xc0, 0x80u) << c.name << ": cut at a character's start";
    EXPECT_EQ(std::get<std::string>(*rows[0].find("ja")), "short") << c.name;
    ASSERT_EQ(log.size(), 1u) << c.name;
    EXPECT_NE(log[0].find("line 2, column en"), std::string::npos) << log[0];
  }
}

}  // namespace
}  // namespace unveil
