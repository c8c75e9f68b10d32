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

#include "app/options.h"
#include "engine/store/data_dir.h"
#include "engine/store/sqlite_prefs.h"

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
    EXPECT_NE(r.error.find(bad), std::string::npos) << bad << ": " << r.error;
  }
  EXPECT_NE(parse_options({"--lang"}).error.find("--lang"), std::string::npos);
}

/// The program's --report, run headless for a few frames with `args` added.
std::string report(std::vector<std::string> args) {
  std::error_code ec;
  const std::string bin = std::getenv("UNVEIL_BIN")
                              ? std::getenv("UNVEIL_BIN")
                              : (std::filesystem::read_symlink("/proc/self/exe", ec).parent_path() / "unveil").string();
  args.insert(args.begin(), {bin, "--headless", "--frames", "3", "--report"});
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return {};
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_adddup2(&fa, out[1], 1);
  posix_spawn_file_actions_addclose(&fa, out[0]);
  posix_spawn_file_actions_addopen(&fa, 2, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, bin.c_str(), &fa, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  close(out[1]);
  std::string text;
  char buf[4096];
  for (ssize_t n; spawned == 0 && (n = read(out[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
  close(out[0]);
  int status = 0;
  if (spawned == 0) waitpid(pid, &status, 0);
  return text;
}

TEST(LangOption, TheProgramRunsInItUntilThePlayerHasChosen) {
  const std::string dir = (std::filesystem::temp_directory_path() / "unveil_lang_option").string();
  std::filesystem::remove_all(dir);
  EXPECT_NE(report({"--data-dir", dir}).find("\"language\": \"en\""), std::string::npos);
  EXPECT_NE(report({"--data-dir", dir, "--lang", "zh-Hant"}).find("\"language\": \"zh-Hant\""), std::string::npos);
  {
    auto store = SqlitePrefs::open(prefs_path(user_data_dir(dir)));
    ASSERT_NE(store, nullptr);
    store->set_int("lang", 8);
  }
  EXPECT_NE(report({"--data-dir", dir, "--lang", "ja"}).find("\"language\": \"ru\""), std::string::npos)
      << "the stored choice wins";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace unveil::testing
