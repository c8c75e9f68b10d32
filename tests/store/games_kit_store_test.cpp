// The games kit's file under faults, by the preferences' rules: only damage moves it aside (with
// the rows that could be read kept); permissions, a lock or a full disk leave it alone, and the kit
// plays from what it could read.
#include <grp.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/sdk/leaderboard_db.h"
#include "platform/log.h"

namespace unveil {
namespace {
namespace fs = std::filesystem;

constexpr uid_t kUnprivileged = 65534;

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

sqlite3* g_other = nullptr;  // another program's connection, for the lock case

struct KitFault {
  const char* name;
  std::function<void(const std::string& path, const fs::path& dir)> make;
  bool moved;       // moved aside (damage), else left exactly as it was
  bool persistent;  // the kit writes to the file this run
};
void PrintTo(const KitFault& f, std::ostream* os) { *os << f.name; }

class GamesKitFile : public ::testing::TestWithParam<KitFault> {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "unveil-kitfile-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    path_ = (dir_ / "games_kit.db").string();
    set_log_quiet(true);
  }
  void TearDown() override {
    sqlite3_close_v2(g_other);
    g_other = nullptr;
    chmod(dir_.c_str(), 0700);
    std::error_code ec;
    fs::remove_all(dir_, ec);
    set_log_quiet(false);
  }
  std::vector<fs::path> moved_aside() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_))
      if (const std::string n = e.path().filename().string(); n.rfind("games_kit.db.corrupt-", 0) == 0 && n.find("-wal") == std::string::npos &&
                                                               n.find("-shm") == std::string::npos)
        out.push_back(e.path());
    return out;
  }
  fs::path dir_;
  std::string path_;
};

TEST_P(GamesKitFile, KeepsTheLeaderboardThroughAFault) {
  const KitFault& f = GetParam();
  {
    LeaderboardDb db(path_);
    ASSERT_TRUE(db.persistent());
    for (int i = 0; i < 30; ++i) db.submit("player" + std::to_string(i), "score", 100 + i);
    db.submit("Ada", "score", 450);
    db.set_last_player("Ada");
  }
  if (geteuid() == 0) {
    ASSERT_EQ(lchown(dir_.c_str(), kUnprivileged, kUnprivileged), 0);
    ASSERT_EQ(lchown(path_.c_str(), kUnprivileged, kUnprivileged), 0);
  }
  f.make(path_, dir_);
  const std::string before = read_all(path_);

  // In a child without root's rights (so modes count) that reports through its exit status.
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kUnprivileged) != 0 || setuid(kUnprivileged) != 0)) _exit(20);
    int lines = 0;
    set_log_sink([&](LogLevel, std::string_view) { ++lines; });
    LeaderboardDb db(path_);
    if (db.best("Ada", "score") != 450 || db.last_player() != "Ada" || db.standings("score").size() != 31) _exit(21);
    if (db.persistent() != f.persistent) _exit(22);
    if (lines != 1) _exit(23);
    db.submit("Ada", "score", 500);
    if (db.best("Ada", "score") != 500) _exit(24);
    _exit(0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child saw a fault: " << status;
  chmod(dir_.c_str(), 0700);
  const auto moved = moved_aside();
  if (f.moved) {
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(read_all(moved[0]) == before) << "moved aside exactly as it was found";
  } else {
    EXPECT_TRUE(moved.empty()) << "only damage moves the file";
    EXPECT_TRUE(read_all(path_) == before) << "the file is left as it was";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, GamesKitFile,
    ::testing::Values(
        KitFault{"read_only_folder", [](const std::string&, const fs::path& d) { chmod(d.c_str(), 0555); }, false, false},
        KitFault{"read_only_file", [](const std::string& p, const fs::path&) { chmod(p.c_str(), 0444); }, false, false},
        KitFault{"locked_by_another_program",
                 [](const std::string& p, const fs::path&) {
                   ASSERT_EQ(sqlite3_open(p.c_str(), &g_other), SQLITE_OK);
                   ASSERT_EQ(sqlite3_exec(g_other, "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
                 },
                 false, false},
        // The key index of the scores damaged, every row whole: the new file starts from all of them.
        KitFault{"index_damage",
                 [](const std::string& p, const fs::path&) {
                   std::string bytes = read_all(p);
                   const size_t first = bytes.find("player17");
                   const size_t second = bytes.find("player17", first + 1);
                   ASSERT_NE(second, std::string::npos);
                   // Of the name's two copies, the index's is the one whose change leaves the row whole.
                   sqlite3* db = nullptr;
                   sqlite3_stmt* st = nullptr;
                   for (size_t at : {first, second}) {
                     std::string changed = bytes;
                     changed[at + 7] = 'X';
                     std::ofstream(p, std::ios::binary | std::ios::trunc) << changed;
                     sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
                     sqlite3_prepare_v2(db, "SELECT count(*) FROM scores NOT INDEXED WHERE player = 'player17'", -1, &st, nullptr);
                     const bool row_whole = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 1;
                     sqlite3_finalize(st);
                     sqlite3_close(db);
                     fs::remove(p + "-shm");
                     fs::remove(p + "-wal");
                     if (row_whole) return;
                   }
                   FAIL() << "no copy of the name lies in the index alone";
                 },
                 true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A full disk when the kit opens its file: nothing moved, the scores read, the kit plays on.
TEST_F(GamesKitFile, AFullDiskAtOpeningLeavesTheFileAlone) {
  {
    LeaderboardDb db(path_);
    db.submit("Ada", "score", 450);
  }
  const std::string before = read_all(path_);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    signal(SIGXFSZ, SIG_IGN);
    rlimit full{0, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &full);
    LeaderboardDb db(path_);
    _exit(db.best("Ada", "score") == 450 && !db.persistent() ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_TRUE(moved_aside().empty());
  EXPECT_TRUE(read_all(path_) == before);
}

}  // namespace
}  // namespace unveil
