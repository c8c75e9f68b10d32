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

#include "support/run_program.h"
#include "engine/store/data_lock.h"

namespace unveil {
namespace {
namespace fs = std::filesystem;

using testing::ProgramRun;
using testing::run_program;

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
