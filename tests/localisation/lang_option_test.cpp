// --lang: a device language for testers. The program runs in it, and a language the player chose
// and stored still wins.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "support/run_program.h"
#include "app/options.h"
#include "engine/store/data_dir.h"
#include "engine/store/sqlite_prefs.h"
#include "support/temp_path.h"

// Checks the --lang option at two levels: parse_options is called directly with good and bad
// codes, then the whole program is run through report and the language in its printed report is
// compared. The three runs of the second test share one data directory, so a choice stored between
// them reaches the last run.
extern char** environ;

namespace unveil::testing {
namespace {

TEST(LangOption, TakesLanguageCodesAndRejectsTheRest) {
  for (const char* good : {"ja", "zh-Hant", "pt_BR", "es-419", "fil"}) {
    auto r = parse_options({"--lang", good});
    EXPECT_TRUE(r.error.empty()) << good << ": " << r.error;
    EXPECT_EQ(r.options.lang, good);
  }
  for (const char* bad : {"j", "japanese", "ja-", "ja--x", "ja;rm", "../ja", "zh-Hant-TWxxxxxxx"}) {
    auto r = parse_options({"--lang", bad});
    // The message has to quote the rejected text, so a bad code cannot pass by failing with some
    // unrelated error.
    EXPECT_NE(r.error.find(bad), std::string::npos) << bad << ": " << r.error;
  }
  EXPECT_NE(parse_options({"--lang"}).error.find("--lang"), std::string::npos);
}

/// The program's --report, run headless for a few frames with `args` added.
std::string report(std::vector<std::string> args) {
  args.insert(args.begin(), {"--headless", "--frames", "3", "--report"});
  return testing::run_program(args).out;
}

TEST(LangOption, TheProgramRunsInItUntilThePlayerHasChosen) {
  const std::string dir = temp_path("lang_option");
  // A language stored by an earlier run would win over the default, and the first run below
  // expects en.
  std::filesystem::remove_all(dir);
  EXPECT_NE(report({"--data-dir", dir}).find("\"language\": \"en\""), std::string::npos);
  EXPECT_NE(report({"--data-dir", dir, "--lang", "zh-Hant"}).find("\"language\": \"zh-Hant\""), std::string::npos);
  {
    auto store = SqlitePrefs::open(prefs_path(user_data_dir(dir)));
    ASSERT_NE(store, nullptr);
    // Language 8 is Russian, so the next run must report ru although it is given ja.
    store->set_int("lang", 8);
  }
  EXPECT_NE(report({"--data-dir", dir, "--lang", "ja"}).find("\"language\": \"ru\""), std::string::npos)
      << "the stored choice wins";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace unveil::testing
