/*
 * Turns the command line into options and hands them to run_program, whose result is the exit
 * status; a parse error prints to stderr and returns 2.
 */
#include <cstdio>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/runtime.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  unveil::ParseResult parsed = unveil::parse_options(args);
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "%s\n%s", parsed.error.c_str(), unveil::usage().c_str());
    return 2;
  }
  if (parsed.options.help) {
    std::printf("%s", unveil::usage().c_str());
    return 0;
  }
  return unveil::run_program(parsed.options);
}
