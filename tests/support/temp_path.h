#pragma once
// Temporary files of a test run. Each test process gets a folder of its own under the system's
// temporary folder, named at random when first used and removed when the process ends: a process
// id alone is not enough, since under node every run of the browser build's tests has the same
// one, and they share the real /tmp.
#include <string>

namespace unveil::testing {

/// `name` inside this process's own temporary folder (made on first use).
std::string temp_path(const std::string& name);

}  // namespace unveil::testing
