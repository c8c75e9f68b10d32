// The program's choice of store, seen from outside: which folder it touches and who may use it.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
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

// Gives each test a fresh temporary folder and removes it afterwards, so runs of the program never
// share a store and one test's locks or files cannot affect another's.
class ProgramStore : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X's in place, which is why the template is a writable string and is
    // copied to dir_ only after the call.
    std::string tmpl = (fs::temp_directory_path() / "unveil-program-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    // With an error code remove_all reports failure instead of throwing, so a failed cleanup does
    // not fail the test.
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  fs::path dir_;
};

TEST_F(ProgramStore, AutoplayWithoutADataFolderNeverTouchesThePlayersFolder) {
  const fs::path xdg = dir_ / "xdg", home = dir_ / "home";
  fs::create_directories(xdg);
  fs::create_directories(home);
  // Both variables point at empty folders, so a file made through either one shows up in the
  // checks below.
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
    // The test process itself plays the first copy. The lock lasts until the inner block closes,
    // which must happen before the later run can succeed.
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
  // The temporary tries the lock within the same process, so a lock owned per process, as fcntl
  // record locks are, would not be refused here. It is destroyed at the end of the statement.
  EXPECT_EQ(DataFolderLock(a).state(), DataFolderLock::State::taken);
  EXPECT_EQ(DataFolderLock(b).state(), DataFolderLock::State::held);
  first.reset();
  EXPECT_EQ(DataFolderLock(a).state(), DataFolderLock::State::held);
}

// The player's folder exists and holds their records: an autoplay still makes and moves nothing there
// (the games kit's file included).
TEST_F(ProgramStore, AutoplayLeavesAnExistingPlayersFolderAsItIs) {
  const fs::path xdg = dir_ / "xdg", folder = xdg / "unveil";
  fs::create_directories(folder);
  // The unnamed stream closes at the end of the statement, so the bytes are in the file before the
  // program starts.
  std::ofstream(folder / "games_kit.db") << "somebody's bytes, not a database";
  const ProgramRun r = run_program({"--headless", "--autoplay", "--seed", "1", "--frames", "3"}, {"XDG_DATA_HOME=" + xdg.string()});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  // Comparing the whole list catches a renamed file as well as a new one beside it.
  EXPECT_EQ(names, std::vector<std::string>{"games_kit.db"});
}

// A lock on a file in the folder is beaten by deleting the file; the folder's own lock is not.
TEST_F(ProgramStore, DeletingFilesInTheFolderDoesNotLetASecondCopyIn) {
  const std::string data = (dir_ / "data").string();
  DataFolderLock first(data);
  ASSERT_EQ(first.state(), DataFolderLock::State::held);
  // Only the contents go; the folder itself stays, and first still holds it.
  for (const auto& e : fs::directory_iterator(data)) fs::remove_all(e.path());
  EXPECT_EQ(DataFolderLock(data).state(), DataFolderLock::State::taken);
  const ProgramRun second = run_program({"--headless", "--frames", "1", "--data-dir", data});
  EXPECT_EQ(second.status, 1) << second.err;
}

// Options that name nothing usable stop the program with a message and status 2.
TEST_F(ProgramStore, UnusableNamesStopTheProgramWithAMessage) {
  const std::string file = (dir_ / "a-file").string();
  std::ofstream(file) << "x";
  struct Case {
    std::vector<std::string> args;
    const char* says;
  };
  std::string many_subtags = "en";  // each subtag well formed, the whole far too long
  // Two letters and 2000 subtags of five characters with their hyphens make the 10002 expected
  // below; the other long value is 3 + 10000 = 10003.
  for (int i = 0; i < 2000; ++i) many_subtags += "-abcd";
  const Case cases[] = {
      {{"--screenshot", ""}, "--screenshot wants a file name"},
      {{"--data-dir", file}, "names a file, not a folder"},
      {{"--lang", "en-" + std::string(10000, 'a')}, "(10003 characters)"},
      {{"--lang", many_subtags}, "(10002 characters)"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"--headless", "--frames", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ProgramRun r = run_program(args);
    EXPECT_EQ(r.status, 2) << c.says << ": " << r.err.substr(0, 300);
    EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err.substr(0, 300);
    // Both long values exceed 10000 characters, so quoting either in full would break this limit.
    EXPECT_LT(r.err.size(), 2000u) << "the message quotes a long value cut short";
  }
  // The refused --data-dir case must not have replaced the file with a folder.
  EXPECT_TRUE(fs::is_regular_file(file));
}

}  // namespace
}  // namespace unveil
