#pragma once
// The --report JSON object: one flat object of named values, filled by contributors that each
// subsystem's app-side code registers.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace unveil {

class Report {
 public:
  void add(std::string_view key, long long v);
  void add(std::string_view key, int v) { add(key, static_cast<long long>(v)); }
  void add(std::string_view key, double v);
  void add(std::string_view key, bool v);
  void add(std::string_view key, std::string_view v);
  /// `json` must already be valid JSON (an array or object).
  void add_raw(std::string_view key, std::string json);
  std::string json() const;
  static std::string quote(std::string_view s);

 private:
  std::vector<std::pair<std::string, std::string>> fields_;
};

using ReportContributor = std::function<void(Report&)>;
/// Contributors run in registration order when the report is written.
void add_report_contributor(ReportContributor c);
void run_report_contributors(Report& r);
/// Forgets every contributor (a new run of the program registers its own).
void clear_report_contributors();

}  // namespace unveil
