// The same seed and input log decide the same game: a run recorded by touch and its replay agree on
// the state hash at frames 600, 3000 and 36,000 (3000 under the sanitizers, which run several
// times slower) and on the score; a changed seed or a lost event shows in the hash; a log that
// cannot be played is named and refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/run_program.h"

namespace unveil::testing {
namespace {

#if defined(UNVEIL_SANITIZED)
// Runs the program with command-line arguments, records bot-played sessions to log files and plays
// them back, comparing the state hashes and score that play parses out of the printed report. The
// fixture gives each test a directory and removes it afterwards. Sanitized builds stop the long
// run at 3000 frames, so the hash at 36,000 is compared only in the full run.
constexpr int64_t kLongRun = 3000;
#else
constexpr int64_t kLongRun = 36000;
#endif

namespace fs = std::filesystem;

// The hash fields stay empty and score stays -1 when the report lacks them, so a missing score
// fails the check for more than 100.
struct Played {
  ProgramRun run;
  std::map<int64_t, std::string> hashes;  // frame -> hash, from "state_hashes"
  std::string last_hash;
  long long score = -1;
};

Played play(std::vector<std::string> args) {
  // The same list serves shorter runs: the 240-frame window session passes it too and still has to
  // exit with 0.
  args.insert(args.end(), {"--hash-at", "600,3000,36000", "--report"});
  Played p;
  p.run = run_program(args, {"SDL_VIDEODRIVER=offscreen", "SDL_AUDIODRIVER=dummy"});
  std::smatch m;
  if (std::regex_search(p.run.out, m, std::regex("\"state_hashes\": \\{([^}]*)\\}"))) {
    // Copied out and named, as is pair: sregex_iterator keeps iterators into the string and a
    // pointer to the regex, so neither may be a temporary.
    const std::string list = m[1];
    std::regex pair("\"(\\d+)\": \"([0-9a-f]{16})\"");
    for (auto it = std::sregex_iterator(list.begin(), list.end(), pair); it != std::sregex_iterator(); ++it)
      p.hashes[std::stoll((*it)[1])] = (*it)[2];
  }
  // The closing quote after state_hash keeps this from matching "state_hashes".
  if (std::regex_search(p.run.out, m, std::regex("\"state_hash\": \"([0-9a-f]{16})\""))) p.last_hash = m[1];
  if (std::regex_search(p.run.out, m, std::regex("\"bestScore\": (-?\\d+)"))) p.score = std::stoll(m[1]);
  return p;
}

std::string read(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class InputLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's files.
    dir = fs::temp_directory_path() / ("unveil-input-log-" + std::to_string(::getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  fs::path dir;
};

TEST_F(InputLogTest, ARecordedTouchSessionReplaysToItsHashesAndScore) {
  const std::string log = (dir / "touch.log").string();
  const std::string frames = std::to_string(kLongRun);
  Played recorded = play({"--headless", "--autoplay", "--autoplay-input", "touch", "--seed", "5", "--frames", frames, "--record", log});
  ASSERT_EQ(recorded.run.status, 0) << recorded.run.err;
  const std::string text = read(log);
  EXPECT_NE(text.find(" down 1 "), std::string::npos) << "the bot's finger of its own is in the log";
  // Neither seed nor frame count is passed, so equal final hashes show that the log supplies both.
  Played replayed = play({"--headless", "--replay", log});
  ASSERT_EQ(replayed.run.status, 0) << replayed.run.err;

  std::vector<int64_t> expected{600, 3000};
  if (kLongRun == 36000) expected.push_back(36000);
  for (int64_t f : expected) {
    // Asserted first because operator[] on a missing frame yields an empty string, and two empty
    // strings would compare equal.
    ASSERT_TRUE(recorded.hashes.count(f)) << "frame " << f << "\n" << recorded.run.out;
    EXPECT_EQ(replayed.hashes[f], recorded.hashes[f]) << "frame " << f;
  }
  EXPECT_NE(recorded.hashes[600], recorded.hashes[3000]) << "the game moved on";
  EXPECT_EQ(replayed.last_hash, recorded.last_hash);
  EXPECT_GT(recorded.score, 100) << "blocks were cut";
  EXPECT_EQ(replayed.score, recorded.score);

  // The hash sees what decides the game: another seed, or one press lost from the log.
  Played reseeded = play({"--headless", "--replay", log, "--seed", "6", "--frames", "3000"});
  EXPECT_NE(reseeded.hashes[3000], recorded.hashes[3000]) << "another seed builds other towers";
  // A press between frames 600 and 3000 taken out of the log.
  std::string damaged = text;
  const std::regex press("\\n(\\d+) down 1 [^\\n]*");
  size_t line_start = std::string::npos, line_end = 0;
  for (auto it = std::sregex_iterator(damaged.begin(), damaged.end(), press); it != std::sregex_iterator(); ++it) {
    const long long frame = std::stoll((*it)[1]);
    // After 600 so that the hash there still agrees, and before 2900 so that the loss has at least
    // 100 frames to show by 3000.
    if (frame > 600 && frame < 2900) {
      // The match begins at the preceding newline, so +1 steps to the entry itself; adding the
      // full length then lands just past its own newline. In "a\n700 down 1 5 5\nb" the match is
      // at 1 with length 15, so characters 2 to 16 go and "a\nb" is left.
      line_start = static_cast<size_t>(it->position()) + 1;
      line_end = line_start + static_cast<size_t>(it->length());
      break;
    }
  }
  ASSERT_NE(line_start, std::string::npos) << "a press after frame 600";
  damaged.erase(line_start, line_end - line_start);
  // The temporary stream closes at the end of the statement, so the file is complete before the
  // program reads it.
  std::ofstream(dir / "lost.log") << damaged;
  Played lost = play({"--headless", "--replay", (dir / "lost.log").string(), "--frames", "3000"});
  ASSERT_EQ(lost.run.status, 0) << lost.run.err;
  EXPECT_EQ(lost.hashes[600], recorded.hashes[600]) << "the same game up to the lost press";
  EXPECT_NE(lost.hashes[3000], recorded.hashes[3000]) << "a lost press changes the game";
}

TEST_F(InputLogTest, AWindowSessionOnTheWallClockReplaysHeadlessToItsHash) {
  const std::string log = (dir / "window.log").string();
  Played recorded = play({"--autoplay", "--autoplay-input", "touch", "--seed", "9", "--frames", "240", "--record", log});
  // Only a failure that names the missing window skips the test; another nonzero status fails at
  // the next line.
  if (recorded.run.status != 0 && recorded.run.err.find("no window") != std::string::npos) GTEST_SKIP() << "no window here";
  ASSERT_EQ(recorded.run.status, 0) << recorded.run.err;
  EXPECT_NE(read(log).find(" dt "), std::string::npos) << "a window's frames last what the wall clock says";
  Played replayed = play({"--headless", "--replay", log});
  ASSERT_EQ(replayed.run.status, 0) << replayed.run.err;
  EXPECT_EQ(replayed.last_hash, recorded.last_hash);
  EXPECT_EQ(replayed.score, recorded.score);
}

TEST_F(InputLogTest, ALogThatCannotBePlayedIsNamedAndRefused) {
  struct Case {
    const char* name;
    const char* text;  // nullptr: no file at all
    const char* says;
  };
  const Case cases[] = {
      {"missing.log", nullptr, "cannot read the input log"},
      {"other.log", "hello\n", "not an input log"},
      {"cut.log", "unveil-input 1\nseed 1\n3 down 1 10 10\n", "no end line"},
      {"bad.log", "unveil-input 1\nseed 1\n3 jump 1\nend 9\n", "line 3: unknown entry \"jump\""},
      {"order.log", "unveil-input 1\n5 key 27\n3 key 27\nend 9\n", "frames out of order"},
  };
  for (const Case& c : cases) {
    const fs::path path = dir / c.name;
    if (c.text) std::ofstream(path) << c.text;
    ProgramRun r = run_program({"--headless", "--replay", path.string()});
    EXPECT_EQ(r.status, 2) << c.name;
    EXPECT_NE(r.err.find(path.string()), std::string::npos) << c.name << ": " << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << c.name << ": " << r.err;
  }
  // The parent directories do not exist, so the record file cannot be created; this ends with the
  // same status 2 as an unreadable log.
  ProgramRun unwritable = run_program({"--headless", "--frames", "2", "--record", (dir / "no" / "such" / "x.log").string()});
  EXPECT_EQ(unwritable.status, 2);
  EXPECT_NE(unwritable.err.find("cannot write the input log"), std::string::npos) << unwritable.err;
}

}  // namespace
}  // namespace unveil::testing
