// unveil_csv FILE: prints the records of a CSV table as the game reads it, one JSON object a line,
// keys in column order, each value {"int": 42}, {"decimal": "3.50"} or {"text": "..."}. Numbers
// are read in this machine's number format (or --locale's), as the game on it would.
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/device/locale_language.h"
#include "engine/device/sdl_device.h"
#include "localisation/CSVReader.h"
#include "localisation/csv_json.h"

namespace {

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
    std::puts(unveil::to_json(r).c_str());
  }
  return 0;
}
