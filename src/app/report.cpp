/*
 * Collects a run's results as named values and prints them as one JSON object. Other modules
 * register contributors in a process-wide list; run_report_contributors calls them in the order
 * they were added, and each adds its fields to the Report. Values are turned into JSON text when
 * added, so json() only quotes the keys and joins the pairs. A key added twice appears twice.
 */
#include "app/report.h"

#include <cmath>
#include <cstdio>

#include "engine/core/utf8.h"

namespace unveil {
namespace {
// Built on first use, so a contributor can be registered at any point of start-up.
std::vector<ReportContributor>& contributors() {
  static std::vector<ReportContributor> c;
  return c;
}
}  // namespace

// Always valid JSON: a byte that begins no well-formed UTF-8 character (a damaged record, a
// foreign file name) becomes U+FFFD.
std::string Report::quote(std::string_view s) {
  std::string o = "\"";
  for (size_t i = 0; i < s.size();) {
    const unsigned char c = static_cast<unsigned char>(s[i]);
    const size_t n = utf8::char_length(s.substr(i));
    if (n == 0) {
      o += "\\ufffd";
      ++i;
      continue;
    }
    if (n > 1) {
      o.append(s.substr(i, n));
      i += n;
      continue;
    }
    ++i;
    switch (c) {
      case '"': o += "\\\""; break;
      case '\\': o += "\\\\"; break;
      case '\n': o += "\\n"; break;
      case '\t': o += "\\t"; break;
      default:
        if (c < 0x20) {
          char b[8];
          std::snprintf(b, sizeof b, "\\u%04x", c);
          o += b;
        } else {
          o += static_cast<char>(c);
        }
    }
  }
  return o + "\"";
}

void Report::add(std::string_view key, long long v) { fields_.emplace_back(key, std::to_string(v)); }
void Report::add(std::string_view key, double v) {
  char b[64];
  // JSON has no NaN or infinity, so either is reported as 0.
  if (!std::isfinite(v)) v = 0;
  std::snprintf(b, sizeof b, "%.6g", v);
  fields_.emplace_back(key, b);
}
void Report::add(std::string_view key, bool v) { fields_.emplace_back(key, v ? "true" : "false"); }
void Report::add(std::string_view key, std::string_view v) { fields_.emplace_back(key, quote(v)); }
// The text goes in unchecked: the caller must pass complete JSON and quote its own strings.
void Report::add_raw(std::string_view key, std::string json) { fields_.emplace_back(key, std::move(json)); }

std::string Report::json() const {
  std::string o = "{";
  for (size_t i = 0; i < fields_.size(); ++i) {
    if (i) o += ", ";
    o += quote(fields_[i].first) + ": " + fields_[i].second;
  }
  return o + "}";
}

void add_report_contributor(ReportContributor c) { contributors().push_back(std::move(c)); }
void clear_report_contributors() { contributors().clear(); }
void run_report_contributors(Report& r) {
  for (auto& c : contributors()) c(r);
}

}  // namespace unveil
