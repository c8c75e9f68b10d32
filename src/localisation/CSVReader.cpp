/*
 * Read loads an asset, drops a byte-order mark and hands the text to Parse, which takes the first
 * line as column names and turns each later line into a record. The split functions return views,
 * so the text must outlive them, while convert and csv_record::set copy what they keep. Lines are
 * split before quotes are looked at, so a line break inside quotes still ends the record.
 */
#include "localisation/CSVReader.h"

#include <algorithm>

#include "platform/device.h"
#include "platform/log.h"
#include "platform/resources.h"

namespace unveil {

// The result points into entries_, so a later set that adds a column may invalidate it.
const csv_value* csv_record::find(std::string_view key) const {
  for (const entry& e : entries_)
    if (e.first == key) return &e.second;
  return nullptr;
}

void csv_record::set(std::string_view key, csv_value v) {
  for (entry& e : entries_)
    if (e.first == key) {
      e.second = std::move(v);
      return;
    }
  entries_.emplace_back(std::string(key), std::move(v));
}

std::vector<std::string_view> CSVReader::split_lines(std::string_view text) {
  std::vector<std::string_view> out;
  size_t start = 0, i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c != '\r' && c != '\n') {
      ++i;
      continue;
    }
    // "\r\n" and "\n\r" are one break each; the alternatives are tried in that order.
    const bool pair = i + 1 < text.size() && (text[i + 1] == '\r' || text[i + 1] == '\n') && text[i + 1] != c;
    out.push_back(text.substr(start, i - start));
    // A pair needs two different characters: "\r\n" is skipped whole, while "\n\n" is two breaks
    // with an empty line between.
    i += pair ? 2 : 1;
    start = i;
  }
  // The rest is added even when empty, so a text that ends in a line break gives Parse one more
  // record, holding only the first column.
  out.push_back(text.substr(start));
  return out;
}

std::vector<std::string_view> CSVReader::split_cells(std::string_view line) {
  // A comma separates when the quotes after it, to the end of the line, are even in number.
  std::vector<size_t> cuts;
  size_t quotes_after = 0;
  // Going from the right counts the quotes in a single pass. In a,"b,c" the last comma has one
  // quote after it and stays in the cell; the first has two and separates.
  for (size_t i = line.size(); i-- > 0;) {
    if (line[i] == '"') ++quotes_after;
    else if (line[i] == ',' && quotes_after % 2 == 0) cuts.push_back(i);
  }
  // The cuts were found from right to left, and the slicing below needs them ascending.
  std::reverse(cuts.begin(), cuts.end());
  std::vector<std::string_view> out;
  out.reserve(cuts.size() + 1);
  size_t start = 0;
  for (size_t c : cuts) {
    out.push_back(line.substr(start, c - start));
    start = c + 1;
  }
  out.push_back(line.substr(start));
  return out;
}

csv_value CSVReader::convert(std::string_view cell, const numtext::number_format& format) {
  const char quote = TRIM_CHARS[0];
  while (!cell.empty() && cell.front() == quote) cell.remove_prefix(1);
  while (!cell.empty() && cell.back() == quote) cell.remove_suffix(1);
  std::string s;
  s.reserve(cell.size());
  for (char c : cell)
    if (c != '\\') s.push_back(c);
  // The integer is tried first, so that "42" becomes an int and not a decimal. The quotes are gone
  // by now, so a quoted number becomes a number too.
  if (auto i = numtext::parse_int(s)) return *i;
  if (auto d = numtext::parse_decimal(s, format)) return *d;
  return s;
}

std::string CSVReader::to_text(const csv_value& v, const numtext::number_format& format) {
  if (const int* i = std::get_if<int>(&v)) return numtext::to_string(*i);
  if (const numtext::decimal* d = std::get_if<numtext::decimal>(&v)) return numtext::to_string(*d, format);
  return std::get<std::string>(v);
}

std::vector<csv_record> CSVReader::Parse(std::string_view text, const numtext::number_format& format) {
  std::vector<csv_record> list;
  const std::vector<std::string_view> lines = split_lines(text);
  if (lines.size() < 2) return list;
  const std::vector<std::string_view> header = split_cells(lines[0]);
  list.reserve(lines.size() - 1);
  for (size_t l = 1; l < lines.size(); ++l) {
    const std::vector<std::string_view> cells = split_cells(lines[l]);
    csv_record record;
    // A short line leaves its last columns unset, and find returns null for them; cells beyond the
    // header are dropped.
    for (size_t j = 0; j < header.size() && j < cells.size(); ++j) {
      std::string_view cell = cells[j];
      if (cell.size() > kMaxCell) {
        // If a three-byte character starts at byte 4094, the cut moves back from 4096 to 4094 and
        // drops it whole.
        size_t cut = kMaxCell;
        while (cut > 0 && (static_cast<unsigned char>(cell[cut]) & 0xc0) == 0x80) --cut;  // not inside a character
        log_warning("table: the cell of line " + std::to_string(l + 1) + ", column " + log_excerpt(header[j]) + " holds " +
                    std::to_string(cell.size()) + " bytes, more than any text needs; cut to its first " + std::to_string(cut));
        cell = cell.substr(0, cut);
      }
      record.set(header[j], convert(cell, format));
    }
    list.push_back(std::move(record));
  }
  return list;
}

std::vector<csv_record> CSVReader::Read(std::string_view file) {
  std::optional<std::string> text = resources::load_text(file);
  if (!text) return {};
  std::string_view t = *text;
  if (t.substr(0, 3) == "\xef\xbb\xbf") t.remove_prefix(3);
  return Parse(t, device().number_format());
}

}  // namespace unveil
