/*
 * Formats log lines by level and sends each to stderr and then to an optional sink; quiet mode
 * silences stderr only, so the sink still sees every line. It also builds escaped excerpts of
 * arbitrary text for quoting in such lines.
 */
#include "platform/log.h"

#include <cstdio>
#include <set>
#include <string>

#include "engine/core/utf8.h"

namespace unveil {
namespace {
LogSink g_sink;
bool g_quiet = false;
std::set<std::string, std::less<>> g_once;

void write(LogLevel level, std::string_view line) {
  if (!g_quiet) {
    const char* prefix = level == LogLevel::error ? "error: " : level == LogLevel::warning ? "warning: " : "";
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(line.size()), line.data());
  }
  if (g_sink) g_sink(level, line);
}
}  // namespace

void log_info(std::string_view line) { write(LogLevel::info, line); }
void log_warning(std::string_view line) { write(LogLevel::warning, line); }
void log_error(std::string_view line) { write(LogLevel::error, line); }

// Matches on the exact text, so a message with a changing number in it is written again for each
// value.
void log_warning_once(std::string_view line) {
  if (g_once.find(line) != g_once.end()) return;
  g_once.emplace(line);
  write(LogLevel::warning, line);
}

// max_bytes counts input bytes, not the longer escaped output. A newline between a and b with a
// limit of 2 gives a\n... (3 bytes). Bytes that form no UTF-8 character come out as \x and two hex
// digits.
std::string log_excerpt(std::string_view text, size_t max_bytes) {
  std::string out;
  size_t i = 0;
  while (i < text.size() && i < max_bytes) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x80) {
      const size_t n = utf8::char_length(text.substr(i));
      if (n > 0) {
        if (i + n > max_bytes) break;  // never half a character
        out.append(text.substr(i, n));
        i += n;
        continue;
      }
    }
    ++i;
    if (c == '\\' || c == '"' || c == '\'') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c >= 0x7f) {
      static const char hex[] = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  if (i < text.size()) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

void set_log_sink(LogSink sink) { g_sink = std::move(sink); }
void set_log_quiet(bool quiet) { g_quiet = quiet; }

}  // namespace unveil
