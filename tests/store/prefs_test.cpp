/*
 * Checks the preferences stores: the rules that the memory and SQLite versions share, then what
 * the SQLite file does across reopening, kills, damage, a missing folder and a full disk.
 * PrefsFolder gives each test its own folder and collects log lines, since several tests judge the
 * store by what it reports. Tests that need a sudden death fork a child, let it write and die,
 * then open the same path in the parent. A store is closed or its process dead before the path is
 * opened again, so values read back come from disk.
 */
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/store/memory_prefs.h"
#include "engine/store/sqlite_prefs.h"
#include "platform/log.h"

namespace unveil {
namespace {
namespace fs = std::filesystem;

// A fresh folder per test, and the log lines written while the test ran.
class PrefsFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "unveil-prefs-XXXXXX").string();
    // mkdtemp writes the chosen name over the X's in place, so it needs the string's own buffer.
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    path_ = (dir_ / "prefs.db").string();
    set_log_quiet(true);
    set_log_sink([this](LogLevel, std::string_view line) { log_.emplace_back(line); });
  }
  void TearDown() override {
    // The sink holds a pointer to this fixture, so it must go before the fixture does.
    set_log_sink({});
    set_log_quiet(false);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  // Both parts must occur in the same line. An empty b is found in every line, so leaving it out
  // tests a alone.
  bool logged(std::string_view a, std::string_view b = {}) const {
    for (const std::string& l : log_) {
      if (l.find(a) != std::string::npos && l.find(b) != std::string::npos) return true;
    }
    return false;
  }
  std::vector<fs::path> files_starting(const std::string& prefix) const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_)) {
      // rfind with position 0 can match only at the start of the name, which makes this a prefix
      // test.
      if (e.path().filename().string().rfind(prefix, 0) == 0) out.push_back(e.path());
    }
    return out;
  }
  static std::string read_all(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }

  fs::path dir_;
  std::string path_;
  std::vector<std::string> log_;
};

// Both stores must behave alike: the game runs on either.
class PrefsSemantics : public PrefsFolder, public ::testing::WithParamInterface<const char*> {
 protected:
  std::unique_ptr<Prefs> make() {
    // A second call would give an empty memory store but the same SQLite file, so shared tests
    // call make() once.
    if (std::string(GetParam()) == "memory") return std::make_unique<MemoryPrefs>();
    return SqlitePrefs::open(path_);
  }
};

TEST_P(PrefsSemantics, StoresIntsAndTextsAndFallsBackForAbsentKeys) {
  auto p = make();
  EXPECT_EQ(p->get_int("bestStage", 1), 1);
  EXPECT_EQ(p->get_string("statue1", "none"), "none");
  EXPECT_FALSE(p->has_key("bestStage"));

  p->set_int("bestStage", 7);
  // This is the lowest int, written as a subtraction because 2147483648 does not fit an int
  // literal.
  p->set_int("bestScore", -2147483647 - 1);
  p->set_string("statue1", "2,0,2");
  p->set_string("empty", "");
  EXPECT_EQ(p->get_int("bestStage", 1), 7);
  EXPECT_EQ(p->get_int("bestScore"), -2147483647 - 1);
  EXPECT_EQ(p->get_string("statue1"), "2,0,2");
  // An empty text counts as a stored value, so the fallback "x" must not appear.
  EXPECT_EQ(p->get_string("empty", "x"), "");
  EXPECT_TRUE(p->has_key("empty"));

  p->set_int("bestStage", 8);
  EXPECT_EQ(p->get_int("bestStage"), 8);
}

TEST_P(PrefsSemantics, KeyHoldsOneValueOfOneKind) {
  auto p = make();
  p->set_string("lang", "3");
  EXPECT_EQ(p->get_int("lang", 1), 1) << "a text does not read as an int";
  p->set_int("lang", 3);
  EXPECT_EQ(p->get_int("lang", 1), 3);
  EXPECT_EQ(p->get_string("lang", "fb"), "fb") << "the int replaced the text";
}

TEST_P(PrefsSemantics, DeleteAllErasesEveryKey) {
  auto p = make();
  p->set_int("a", 1);
  p->set_string("b", "two");
  p->delete_all();
  EXPECT_FALSE(p->has_key("a"));
  EXPECT_FALSE(p->has_key("b"));
  EXPECT_EQ(p->get_int("a", 9), 9);
  // The store must still take writes after being emptied.
  p->set_int("a", 2);
  EXPECT_EQ(p->get_int("a"), 2);
}

INSTANTIATE_TEST_SUITE_P(Stores, PrefsSemantics, ::testing::Values("memory", "sqlite"));

using SqliteStore = PrefsFolder;

TEST_F(SqliteStore, ReopenKeepsValues) {
  {
    auto p = SqlitePrefs::open(path_);
    EXPECT_TRUE(p->persistent());
    p->set_int("bestScore", 1234);
    p->set_string("statue3", "1,0,1");
  }
  auto p = SqlitePrefs::open(path_);
  EXPECT_EQ(p->get_int("bestScore"), 1234);
  EXPECT_EQ(p->get_string("statue3"), "1,0,1");
  // An ordinary open, write and reopen must log nothing.
  EXPECT_TRUE(log_.empty());
}

TEST_F(SqliteStore, CreatesMissingFolders) {
  const std::string deep = (dir_ / "a" / "b" / "prefs.db").string();
  auto p = SqlitePrefs::open(deep);
  p->set_int("k", 1);
  EXPECT_TRUE(p->persistent());
  EXPECT_TRUE(fs::exists(deep));
}

TEST_F(SqliteStore, WriteSurvivesProcessKilledRightAfterItReturns) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The child never returns to the test runner: it dies by SIGKILL, with no chance to close the store.
    auto p = SqlitePrefs::open(path_);
    p->set_int("bestStage", 42);
    kill(getpid(), SIGKILL);
    // Reached only if the kill failed; the parent then sees a normal exit and WIFSIGNALED fails.
    _exit(3);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFSIGNALED(status));
  ASSERT_EQ(WTERMSIG(status), SIGKILL);

  auto p = SqlitePrefs::open(path_);
  EXPECT_EQ(p->get_int("bestStage"), 42);
}

// One way to spoil the file: make creates it at a path where no store has been opened yet.
struct Damage {
  const char* name;
  std::function<void(const std::string& path)> make;
  const char* reason;  // part of the logged reason
};
void PrintTo(const Damage& d, std::ostream* os) { *os << d.name; }

class DamagedStore : public PrefsFolder, public ::testing::WithParamInterface<Damage> {};

TEST_P(DamagedStore, IsMovedAsideAndReplacedByAWorkingStore) {
  GetParam().make(path_);
  // Read before the open, which puts a new file at this path.
  const std::string original = read_all(path_);

  auto p = SqlitePrefs::open(path_);
  EXPECT_TRUE(p->persistent());
  EXPECT_TRUE(logged(path_, GetParam().reason)) << (log_.empty() ? "(no log)" : log_.front());

  const auto moved = files_starting("prefs.db.corrupt-");
  // The prefix would also match side files such as a moved -wal, so exactly one file may carry it.
  ASSERT_EQ(moved.size(), 1u);
  EXPECT_TRUE(read_all(moved.front()) == original) << "the moved file keeps its bytes";
  EXPECT_TRUE(logged(moved.front().string()));

  p->set_int("bestStage", 5);
  // Closes the store first, so the 5 is read by a fresh connection to the replacement file.
  p.reset();
  EXPECT_EQ(SqlitePrefs::open(path_)->get_int("bestStage"), 5);
}

void write_file(const std::string& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

void make_db(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  sqlite3_open(path.c_str(), &db);
  sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  sqlite3_close(db);
}

// The foreign table is a valid database that fails on its columns, while the other two fail as
// files. The truncated header passes its length, 16, because the text ends in a zero byte that
// would otherwise be dropped; with "xx" it makes 18 bytes, short of SQLite's 100-byte header.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedStore,
    ::testing::Values(
        Damage{"garbage", [](const std::string& p) { write_file(p, std::string(4096, '\x5a') + "not sqlite"); },
               "not a database"},
        Damage{"foreign_table",
               [](const std::string& p) { make_db(p, "CREATE TABLE prefs (name TEXT, value BLOB)"); },
               "unexpected columns"},
        Damage{"truncated_header",
               [](const std::string& p) { write_file(p, std::string("SQLite format 3\0", 16) + "xx"); },
               "not a database"}),
    [](const auto& info) { return std::string(info.param.name); });

// Quotes, SQL statements, control characters, non-Latin text and the empty key must all be kept as
// plain data. Each key gets a number of its own, such as 102 for the third, so two keys that
// merged or were cut would show up as a wrong value.
TEST_F(SqliteStore, KeysAndValuesPassThroughUntouched) {
  const std::vector<std::string> keys = {
      "it's", "say \"hi\"", "a'); DROP TABLE prefs; --", "x; DELETE FROM prefs", "스테이지", "彫像🗿", "", "tab\tnew\nline",
  };
  {
    auto p = SqlitePrefs::open(path_);
    for (size_t i = 0; i < keys.size(); ++i) {
      p->set_int(keys[i], static_cast<int>(i) + 100);
      p->set_string(keys[i] + "/text", keys[i] + " ' ; \"");
    }
  }
  auto p = SqlitePrefs::open(path_);
  for (size_t i = 0; i < keys.size(); ++i) {
    EXPECT_EQ(p->get_int(keys[i]), static_cast<int>(i) + 100) << keys[i];
    EXPECT_EQ(p->get_string(keys[i] + "/text"), keys[i] + " ' ; \"") << keys[i];
  }
  // Finding "it" would mean that "it's" had been cut at its quote.
  EXPECT_FALSE(p->has_key("it"));
}

TEST_F(SqliteStore, FolderThatCannotBeMadeFallsBackToMemory) {
  // A plain file stands where a folder is needed, so creating the folder fails whatever rights the
  // test runs with.
  write_file((dir_ / "blocker").string(), "a file where the folder should be");
  auto p = SqlitePrefs::open((dir_ / "blocker" / "prefs.db").string());
  EXPECT_FALSE(p->persistent());
  EXPECT_TRUE(logged("blocker", "in memory"));
  p->set_string("lang", "x");
  EXPECT_EQ(p->get_string("lang"), "x");
}

// A full disk: a file size limit stands in for it (writes past the limit fail as on a full disk).
// What the player sees keeps moving, one line says so, and once there is room again the next write
// saves everything held in memory, so a kill right after loses nothing.
TEST_F(SqliteStore, AFullDiskKeepsValuesInMemoryAndSavesThemWhenThereIsRoom) {
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Exit codes report what the child saw.
    int errors = 0, infos = 0;
    // Set before the open so that its lines count too. The child's memory is a copy, so log_ could
    // not carry them to the parent.
    set_log_sink([&](LogLevel level, std::string_view) { ++(level == LogLevel::error ? errors : infos); });
    auto p = SqlitePrefs::open(path_);
    p->set_int("small", 1);
    // Passing the file size limit raises SIGXFSZ, which kills the process by default; ignored, it
    // lets the write fail with an error the store can handle.
    signal(SIGXFSZ, SIG_IGN);
    // The limit applies to each file separately, so the larger of the database and its WAL is
    // taken: what exists still fits, but the 1 MiB text cannot.
    const rlim_t used = static_cast<rlim_t>(std::max(fs::file_size(path_), fs::file_size(path_ + "-wal")));
    // Only the soft limit drops. The hard limit stays unlimited, or the child could not raise it
    // again without special rights.
    rlimit full{used, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &full);
    p->set_string("huge", std::string(1 << 20, 'x'));
    if (p->saving()) _exit(10);
    for (int score = 1; score <= 200; ++score) {
      p->set_int("bestScore", score);
      if (p->get_int("bestScore") != score) _exit(11);
    }
    p->set_string("statue3", "1,0,1");
    if (p->get_string("huge").size() != 1u << 20 || p->get_string("statue3") != "1,0,1") _exit(12);
    // One error for the whole outage, although more than 200 writes were made during it.
    if (errors != 1 || infos != 0) _exit(13);
    rlimit room{RLIM_INFINITY, RLIM_INFINITY};
    setrlimit(RLIMIT_FSIZE, &room);
    // This write has to carry the held values with it: huge, the last score 200 and statue3. The
    // return to normal adds one line that is not an error.
    p->set_int("bestStage", 9);
    if (!p->saving() || errors != 1 || infos != 1) _exit(14);
    kill(getpid(), SIGKILL);
    _exit(15);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // If a check failed, the message gives its exit code, 10 to 15, which tells which step went
  // wrong.
  ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child exited with " << WEXITSTATUS(status);
  auto p = SqlitePrefs::open(path_);
  EXPECT_EQ(p->get_int("small"), 1);
  EXPECT_EQ(p->get_int("bestScore"), 200);
  EXPECT_EQ(p->get_int("bestStage"), 9);
  EXPECT_EQ(p->get_string("statue3"), "1,0,1");
  EXPECT_EQ(p->get_string("huge").size(), 1u << 20);
}

// The WAL is moved into the file often enough to stay a few tens of KB through a long session, so
// a nearly full disk still has the room it needs.
TEST_F(SqliteStore, TheWalStaysSmallThroughALongSession) {
  auto p = SqlitePrefs::open(path_);
  uintmax_t largest = 0;
  std::error_code ec;  // a browser's store has no WAL at all
  for (int i = 1; i <= 3000; ++i) {
    p->set_int("bestScore", i);
    // Every seventh round also writes a text; 7 and 40 share no factor, so these writes go through
    // all 40 statue keys.
    if (i % 7 == 0) p->set_string("statue" + std::to_string(i % 40), std::to_string(i) + ",0," + std::to_string(i));
    // Measured after each round because the peak matters: a size taken at the end could fall just
    // after the WAL was emptied. With no WAL file the error code is set and the round is skipped.
    if (const uintmax_t n = fs::file_size(path_ + "-wal", ec); !ec) largest = std::max(largest, n);
  }
  EXPECT_LE(largest, 96u * 1024u);
}

}  // namespace
}  // namespace unveil
