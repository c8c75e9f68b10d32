#pragma once
// Runs the program: picks the backends, loads the first scene, drives the loop, writes the report.
#include <string>

#include "app/options.h"

namespace unveil {

/// Returns the process exit status. The --report object goes to stdout, or into `report` when it
/// is given (a test running the program in its own process).
int run_program(const Options& options, std::string* report = nullptr);

}  // namespace unveil
