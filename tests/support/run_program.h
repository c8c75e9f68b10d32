#pragma once
// Runs the program itself (no shell) from a test and collects what it printed.
#include <string>
#include <vector>

namespace unveil::testing {

struct ProgramRun {
  int status = -1;  ///< exit status, or -1 when it did not exit normally
  std::string out;  ///< what it wrote to stdout (--report's JSON)
  std::string err;  ///< what it wrote to stderr
};

/// The program: $UNVEIL_BIN (set for the tests), or `unveil` beside the test binary.
std::string program_path();

/// Runs the program with `args`, `env` ("NAME=value") added to this process's environment.
ProgramRun run_program(const std::vector<std::string>& args, const std::vector<std::string>& env = {});

}  // namespace unveil::testing
