#pragma once
// Runs the program: picks the backends, loads the first scene, drives the loop, writes the report.
#include "app/options.h"

namespace unveil {

/// Returns the process exit status.
int run_program(const Options& options);

}  // namespace unveil
