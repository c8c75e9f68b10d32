// unveil_csv FILE: prints the records of a CSV table as the game reads it, one JSON object a line,
// keys in column order, each value {"int": 42}, {"decimal": "3.50"} or {"text": "..."}. Numbers
// are read in this machine's number format (or --locale's), as the game on it would.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <variant>

#include "engine/device/locale_language.h"
#include "engine/device/sdl_device.h"
#include "localisation/CSVReader.h"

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

std::string json_value(const unveil::csv_value& v) {
  if (const int* i = std::get_if<int>(&v)) return "{\"int\": " + std::to_string(*i) + "}";
  if (const auto* d = std::get_if<unveil::numtext::decimal>(&v))
    return "{\"decimal\": " + json_string(unveil::numtext::to_string(*d, {})) + "}";
  return "{\"text\": " + json_string(std::get<std::string>(v)) + "}";
}

int usage() {
  std::fputs("usage: unveil_csv [--locale CODE] FILE\n"
             "  prints each record of the table as one JSON object a line; numbers are read in\n"
             "  this machine's number format, or in that of --locale (de_DE, fr, ...)\n",
             stderr);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string file, locale;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--locale" && i + 1 < argc) locale = argv[++i];
    else if (a == "--help" || a == "-h" || (!a.empty() && a[0] == '-') || !file.empty()) return usage();
    else file = a;
  }
  if (file.empty()) return usage();
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::perror(("unveil_csv: " + file).c_str());
    return 1;
  }
  std::ostringstream ss;
  ss << in.rdbuf();
  std::string_view text = ss.view();
  if (text.substr(0, 3) == "\xef\xbb\xbf") text.remove_prefix(3);
  const unveil::numtext::number_format format =
      locale.empty() ? unveil::SdlDevice().number_format() : unveil::number_format_for_locale(locale);
  for (const unveil::csv_record& r : unveil::CSVReader::Parse(text, format)) {
    std::string line = "{";
    for (const auto& [key, value] : r) {
      if (line.size() > 1) line += ", ";
      line += json_string(key) + ": " + json_value(value);
    }
    std::puts((line + "}").c_str());
  }
  return 0;
}
