// libFuzzer target for the table reader. Any bytes are a table: reading never fails, its splits
// agree with the two patterns run by an ECMAScript regex engine (on short inputs, where the
// library's backtracking stays cheap), every record keeps to the header's names, and every number
// read comes back from its text unchanged, in English and German number formats.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "localisation/CSVReader.h"

namespace {
using unveil::CSVReader;
using unveil::csv_record;
using unveil::csv_value;
namespace numtext = unveil::numtext;

void check(bool ok) {
  if (!ok) std::abort();
}

std::vector<std::string> regex_split(const std::string& s, std::string_view pattern) {
  static const std::regex lines{std::string(CSVReader::LINE_SPLIT_RE), std::regex::ECMAScript};
  static const std::regex cells{std::string(CSVReader::SPLIT_RE), std::regex::ECMAScript};
  const std::regex& re = pattern == CSVReader::SPLIT_RE ? cells : lines;
  std::vector<std::string> out;
  size_t last = 0;
  for (auto it = std::sregex_iterator(s.begin(), s.end(), re); it != std::sregex_iterator(); ++it) {
    out.push_back(s.substr(last, static_cast<size_t>(it->position()) - last));
    last = static_cast<size_t>(it->position() + it->length());
  }
  out.push_back(s.substr(last));
  return out;
}

bool same(const std::vector<std::string_view>& a, const std::vector<std::string>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return false;
  return true;
}

void check_table(std::string_view text, const numtext::number_format& f) {
  const std::vector<csv_record> records = CSVReader::Parse(text, f);
  const std::vector<std::string_view> lines = CSVReader::split_lines(text);
  check(records.size() == (lines.size() < 2 ? 0 : lines.size() - 1));
  if (records.empty()) return;
  const std::vector<std::string_view> header = CSVReader::split_cells(lines[0]);
  for (const csv_record& r : records) {
    check(r.size() <= header.size());
    for (const auto& [key, value] : r) {
      bool named = false;
      for (std::string_view h : header) named = named || h == key;
      check(named);
      if (const auto* d = std::get_if<numtext::decimal>(&value)) {
        check(d->scale <= 28);
        const auto back = numtext::parse_decimal(numtext::to_string(*d, f), f);
        check(back && *back == *d);
      } else if (const int* i = std::get_if<int>(&value)) {
        check(numtext::parse_int(numtext::to_string(*i)) == *i);
      } else {
        // Quotes go before backslashes do, so a text may still begin or end with a quote.
        check(std::get<std::string>(value).find('\\') == std::string::npos);
      }
    }
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  if (size <= 512) {
    const std::string s(text);
    check(same(CSVReader::split_lines(text), regex_split(s, CSVReader::LINE_SPLIT_RE)));
    for (const std::string& line : regex_split(s, CSVReader::LINE_SPLIT_RE))
      check(same(CSVReader::split_cells(line), regex_split(line, CSVReader::SPLIT_RE)));
  }
  check_table(text, numtext::number_format{});
  check_table(text, numtext::number_format{",", "."});
  return 0;
}
