/*
 * Writes a value as an object with one key that names its type, and a record as one object on a
 * single line. Column names and texts pass through json_string, which escapes what would end the
 * string or break the line.
 */
#include "localisation/csv_json.h"

#include <cstdio>

namespace unveil {
namespace {
std::string json_string(std::string_view s) {
  std::string out = "\"";
  for (char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    switch (ch) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // Tested on the unsigned byte: as a signed char, the bytes of a UTF-8 character would be
        // negative and be escaped one by one.
        if (c < 0x20 || c == 0x7f) {
          char buf[8];
          std::snprintf(buf, sizeof buf, "\\u%04x", c);
          out += buf;
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}
}  // namespace

std::string to_json(const csv_value& v) {
  if (const int* i = std::get_if<int>(&v)) return "{\"int\": " + std::to_string(*i) + "}";
  // Written as a string, so that the fractional digits of "3.50" survive.
  if (const auto* d = std::get_if<numtext::decimal>(&v))
    return "{\"decimal\": " + json_string(numtext::to_string(*d, {})) + "}";
  return "{\"text\": " + json_string(std::get<std::string>(v)) + "}";
}

std::string to_json(const csv_record& r) {
  std::string line = "{";
  for (const auto& [key, value] : r) {
    if (line.size() > 1) line += ", ";
    line += json_string(key) + ": " + to_json(value);
  }
  return line + "}";
}

}  // namespace unveil
