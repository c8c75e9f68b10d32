// The program's choice of store, seen from outside: which folder it touches and who may use it.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/store/data_lock.h"

extern char** environ;

namespace unveil {
namespace {
namespace fs = std::filesystem;

struct ProgramRun {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string err;  // what it wrote to stderr
};

// Runs the program (no shell) with `env` added to this process's environment.
ProgramRun run_program(const std::vector<std::string>& args, const std::vector<std::string>& env = {}) {
  std::error_code ec;
  const std::string bin = std::getenv("UNVEIL_BIN") ? std::getenv("UNVEIL_BIN")
                                                    : (fs::read_symlink("/proc/self/exe", ec).parent_path() / "unveil").string();
  std::vector<std::string> all = {bin};
  all.insert(all.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : all) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> vars(env);
  for (char** e = environ; *e; ++e) vars.emplace_back(*e);  // earlier entries win
  std::vector<char*> envp;
  for (auto& v : vars) envp.push_back(v.data());
  envp.push_back(nullptr);

  int err[2];
  ProgramRun r;
  if (pipe(err) != 0) return r;
  posix_spawn_file_actions_t fa;
  posix_spawn_file_actions_init(&fa);
  posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_adddup2(&fa, err[1], 2);
  posix_spawn_file_actions_addclose(&fa, err[0]);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, bin.c_str(), &fa, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&fa);
  close(err[1]);
  char buf[4096];
  for (ssize_t n; spawned == 0 && (n = read(err[0], buf, sizeof buf)) > 0;) r.err.append(buf, static_cast<size_t>(n));
  close(err[0]);
  int status = 0;
  if (spawned == 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status)) r.status = WEXITSTATUS(status);
  return r;
}

class ProgramStore : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "unveil-program-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(ProgramStore, AutoplayWithoutADataFolderNeverTouchesThePlayersFolder) {
  const fs::path xdg = dir_ / "xdg", home = dir_ / "home";
  fs::create_directories(xdg);
  fs::create_directories(home);
  const ProgramRun r = run_program({"--headless", "--autoplay", "--seed", "1", "--frames", "3"},
                            {"XDG_DATA_HOME=" + xdg.string(), "HOME=" + home.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs::is_empty(xdg)) << "nothing made in the player's data folder";
  EXPECT_TRUE(fs::is_empty(home));
}

TEST_F(ProgramStore, ASecondCopyOnTheSameFolderIsRefusedUntilTheFirstEnds) {
  const std::string data = (dir_ / "data").string();
  const std::vector<std::string> args = {"--headless", "--frames", "1", "--data-dir", data};
  {
    DataFolderLock first(data);
    ASSERT_EQ(first.state(), DataFolderLock::State::held);
    const ProgramRun second = run_program(args);
    EXPECT_EQ(second.status, 1);
    EXPECT_NE(second.err.find("another copy of the game is using the data folder " + data), std::string::npos) << second.err;
    EXPECT_FALSE(fs::exists(data + "/prefs.db")) << "the refused copy opened nothing";
  }
  const ProgramRun later = run_program(args);
  EXPECT_EQ(later.status, 0) << later.err;
  EXPECT_TRUE(fs::exists(data + "/prefs.db"));
}

TEST_F(ProgramStore, TheLockIsTheFoldersAloneAndEndsWithItsHolder) {
  const std::string a = (dir_ / "a").string(), b = (dir_ / "b").string();
  auto first = std::make_unique<DataFolderLock>(a);
  EXPECT_EQ(DataFolderLock(a).state(), DataFolderLock::State::taken);
  EXPECT_EQ(DataFolderLock(b).state(), DataFolderLock::State::held);
  first.reset();
  EXPECT_EQ(DataFolderLock(a).state(), DataFolderLock::State::held);
}

}  // namespace
}  // namespace unveil
