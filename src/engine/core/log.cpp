#include "platform/log.h"

#include <cstdio>
#include <set>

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

void log_warning_once(std::string_view line) {
  if (g_once.find(line) != g_once.end()) return;
  g_once.emplace(line);
  write(LogLevel::warning, line);
}

void set_log_sink(LogSink sink) { g_sink = std::move(sink); }
void set_log_quiet(bool quiet) { g_quiet = quiet; }

}  // namespace unveil
