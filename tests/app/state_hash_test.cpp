// One game on every platform: the program run inside this test's process reaches the same state
// hashes at frames 600, 3000 and 36,000 as the desktop program run on its own. Under node (the
// browser build's tests) the desktop program's report comes from tools/web/test.sh through
// $UNVEIL_DESKTOP_REPORT; here the program is run beside the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>

#include "app/runtime.h"
#include "platform/log.h"
#include "support/run_program.h"

namespace unveil::testing {
namespace {

#if defined(UNVEIL_SANITIZED)
constexpr int64_t kFrames = 3000;  // the sanitizers run several times slower
#else
constexpr int64_t kFrames = 36000;
#endif

std::map<std::string, std::string> hashes(const std::string& report) {
  std::map<std::string, std::string> out;
  std::smatch m;
  if (!std::regex_search(report, m, std::regex("\"state_hashes\": \\{([^}]*)\\}"))) return out;
  const std::string list = m[1];
  std::regex pair("\"(\\d+)\": \"([0-9a-f]{16})\"");
  for (auto it = std::sregex_iterator(list.begin(), list.end(), pair); it != std::sregex_iterator(); ++it)
    out[(*it)[1]] = (*it)[2];
  return out;
}

TEST(StateHash, TheProgramRunHereMatchesTheDesktopProgram) {
  const std::string frames = std::to_string(kFrames);
  Options o;
  o.headless = true;
  o.autoplay = true;
  o.autoplay_input = AutoplayInput::touch;
  o.seed = 5;
  o.frames = kFrames;
  o.hash_at = {600, 3000, kFrames};
  o.report = true;
  std::string here;
  set_log_quiet(true);
  const int status = ::unveil::run_program(o, &here);
  set_log_quiet(false);
  ASSERT_EQ(status, 0);

  std::string desktop;
  if (const char* file = std::getenv("UNVEIL_DESKTOP_REPORT")) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    desktop = s.str();
    ASSERT_FALSE(desktop.empty()) << "no desktop report in " << file;
  } else {
#if defined(__EMSCRIPTEN__)
    FAIL() << "run through tools/web/test.sh, which gives the desktop program's report in $UNVEIL_DESKTOP_REPORT";
#endif
    ProgramRun run = run_program({"--headless", "--autoplay", "--autoplay-input", "touch", "--seed", "5", "--frames", frames,
                                  "--hash-at", "600,3000," + frames, "--report"});
    ASSERT_EQ(run.status, 0) << run.err;
    desktop = run.out;
  }
  const auto mine = hashes(here), theirs = hashes(desktop);
  ASSERT_EQ(mine.size(), kFrames == 3000 ? 2u : 3u) << here;
  for (const auto& [frame, hash] : theirs) EXPECT_EQ(mine.at(frame), hash) << "frame " << frame;
  EXPECT_EQ(theirs.size(), mine.size()) << desktop;
}

}  // namespace
}  // namespace unveil::testing
