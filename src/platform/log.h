#pragma once
// The application log: a few plain-text lines for the player's device log and for tests to read.
#include <functional>
#include <string>
#include <string_view>

namespace unveil {

enum class LogLevel { info, warning, error };

void log_info(std::string_view line);
void log_warning(std::string_view line);
void log_error(std::string_view line);

/// Logs `line` only the first time this exact text is seen in the process (bad-data reports).
void log_warning_once(std::string_view line);

/// A short, single-line form of outside text (a stored record, a key) for a log line: quotes,
/// backslashes, control bytes and bytes that are not UTF-8 are escaped (\n, \xff), and text longer
/// than `max_bytes` is cut on a character boundary and ends in "... (N bytes)".
std::string log_excerpt(std::string_view text, size_t max_bytes = 48);

/// A sink sees every line after it is written to stderr. Tests install one to read the log;
/// passing an empty function removes it. `quiet` stops the stderr copy (tests, benchmarks).
using LogSink = std::function<void(LogLevel, std::string_view)>;
void set_log_sink(LogSink sink);
void set_log_quiet(bool quiet);

}  // namespace unveil
