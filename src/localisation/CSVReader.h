#pragma once
// The table reader: a comma-separated text asset to a list of records, one per data line, each
// mapping the header line's column names to that line's cell values.
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "platform/numtext.h"

namespace unveil {

/// A cell's value: a 32-bit integer, an exact decimal number, or the text itself.
using csv_value = std::variant<int, numtext::decimal, std::string>;

/// Column names to values, kept in column order. A name set twice keeps its first place and the
/// later value.
class csv_record {
 public:
  using entry = std::pair<std::string, csv_value>;
  const csv_value* find(std::string_view key) const;
  void set(std::string_view key, csv_value v);
  size_t size() const { return entries_.size(); }
  std::vector<entry>::const_iterator begin() const { return entries_.begin(); }
  std::vector<entry>::const_iterator end() const { return entries_.end(); }

 private:
  std::vector<entry> entries_;
};

class CSVReader {
 public:
  /// A comma followed, up to the end of the line, by an even number of double quotes.
  static constexpr std::string_view SPLIT_RE = R"(,(?=(?:[^"]*"[^"]*")*(?![^"]*")))";
  /// CR LF, LF CR, LF, CR: tried in that order at each position.
  static constexpr std::string_view LINE_SPLIT_RE = R"(\r\n|\n\r|\n|\r)";
  /// Stripped from both ends of every value cell.
  static constexpr char TRIM_CHARS[] = {'"'};
  /// The longest cell kept, in bytes: far beyond any text of the game's screens, short enough that
  /// no label spends long laying it out. A longer cell is cut (at a character's start) and logged.
  static constexpr size_t kMaxCell = 4096;

  /// Reads the text asset at resource path `file` (without a UTF-8 byte-order mark) in the
  /// device's number format. A missing asset gives an empty list. Each call parses anew.
  static std::vector<csv_record> Read(std::string_view file);
  /// The same on a text, numbers read in `format`.
  static std::vector<csv_record> Parse(std::string_view text, const numtext::number_format& format);

  /// The pieces between the matches of LINE_SPLIT_RE / SPLIT_RE, empty ones included; never none.
  /// They point into the argument.
  static std::vector<std::string_view> split_lines(std::string_view text);
  static std::vector<std::string_view> split_cells(std::string_view line);
  /// A value cell: quotes stripped from both ends, backslashes removed, then the integer, the
  /// decimal number or the text.
  static csv_value convert(std::string_view cell, const numtext::number_format& format);
  /// A value back as text: integers plain, decimals with their written fractional digits and
  /// `format`'s decimal separator.
  static std::string to_text(const csv_value& v, const numtext::number_format& format);
};

}  // namespace unveil
