// The player's records under faults: stores that cannot be read or written are used from memory and
// never moved; damaged ones are moved aside exactly as found; numbers at the limits of 32 bits.
#include <grp.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/store/sqlite_prefs.h"
#include "platform/log.h"

namespace unveil {
namespace {
namespace fs = std::filesystem;

sqlite3* g_holder = nullptr;  // a connection of another program, for the lock case

// Root reads and writes every file whatever its mode, so the permission cases run in a child that
// gives up root's rights first.
constexpr uid_t kUnprivileged = 65534;

std::string read_all(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

void exec_sql(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* err = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &err), SQLITE_OK) << (err ? err : "");
  sqlite3_free(err);
  sqlite3_close(db);
}

/// What a process sees after opening the store: the values the game starts from, whether it is on
/// disk, the log, and whether a change made afterwards reads back.
struct Opened {
  bool persistent = false;
  int bestStage = 0, bestScore = 0;
  std::string statue1;
  bool change_reads_back = false;
  std::vector<std::string> log;
};

class StoreFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "unveil-faults-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    path_ = (dir_ / "prefs.db").string();
    set_log_quiet(true);
  }
  void TearDown() override {
    sqlite3_close_v2(g_holder);
    g_holder = nullptr;
    chmod(dir_.c_str(), 0700);
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir_, ec)) chmod(e.path().c_str(), 0700);
    fs::remove_all(dir_, ec);
    set_log_quiet(false);
  }

  /// A healthy store as the game leaves it, closed.
  void make_store() {
    auto p = SqlitePrefs::open(path_);
    p->set_int("bestStage", 7);
    p->set_int("bestScore", 1234);
    for (int i = 1; i <= 40; ++i) p->set_string("statue" + std::to_string(i), "2,0,2");
  }

  /// Hands the folder to the unprivileged user (when running as root), so only the modes count.
  void give_away() {
    if (geteuid() != 0) return;
    ASSERT_EQ(lchown(dir_.c_str(), kUnprivileged, kUnprivileged), 0);
    for (const auto& e : fs::directory_iterator(dir_)) ASSERT_EQ(lchown(e.path().c_str(), kUnprivileged, kUnprivileged), 0);
  }

  /// Opens the store in a child process without root's rights and reports what it saw.
  Opened open_in_child() {
    int fds[2];
    EXPECT_EQ(pipe(fds), 0);
    const pid_t child = fork();
    if (child == 0) {
      close(fds[0]);
      if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(kUnprivileged) != 0 || setuid(kUnprivileged) != 0)) _exit(20);
      std::string out;
      set_log_sink([&](LogLevel, std::string_view line) { out += "log:" + std::string(line) + "\n"; });
      auto p = SqlitePrefs::open(path_);
      out += "persistent:" + std::to_string(p->persistent()) + "\n";
      out += "bestStage:" + std::to_string(p->get_int("bestStage", 1)) + "\n";
      out += "bestScore:" + std::to_string(p->get_int("bestScore", 0)) + "\n";
      out += "statue1:" + p->get_string("statue1", "<none>") + "\n";
      p->set_int("bestStage", 99);
      out += "change:" + std::to_string(p->get_int("bestStage", 1) == 99) + "\n";
      if (write(fds[1], out.data(), out.size()) != static_cast<ssize_t>(out.size())) _exit(21);
      _exit(0);
    }
    close(fds[1]);
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) text.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed: " << status;
    Opened o;
    size_t at = 0;
    while (at < text.size()) {
      size_t end = text.find('\n', at);
      std::string line = text.substr(at, end - at);
      at = end + 1;
      auto value = [&](const char* name) { return line.substr(std::string(name).size() + 1); };
      if (line.rfind("log:", 0) == 0) o.log.push_back(value("log"));
      else if (line.rfind("persistent:", 0) == 0) o.persistent = value("persistent") == "1";
      else if (line.rfind("bestStage:", 0) == 0) o.bestStage = std::stoi(value("bestStage"));
      else if (line.rfind("bestScore:", 0) == 0) o.bestScore = std::stoi(value("bestScore"));
      else if (line.rfind("statue1:", 0) == 0) o.statue1 = value("statue1");
      else if (line.rfind("change:", 0) == 0) o.change_reads_back = value("change") == "1";
    }
    return o;
  }

  std::vector<fs::path> moved_aside() const {
    std::vector<fs::path> out;
    for (const auto& e : fs::directory_iterator(dir_))
      if (const std::string n = e.path().filename().string(); n.rfind("prefs.db.corrupt-", 0) == 0 &&
                                                               n.find("-wal") == std::string::npos &&
                                                               n.find("-shm") == std::string::npos)
        out.push_back(e.path());
    return out;
  }

  fs::path dir_;
  std::string path_;
};

struct Fault {
  const char* name;
  std::function<void(const std::string& path, const fs::path& dir)> make;  // after the store is made
  enum Outcome {
    in_memory,    // used from memory this run, the file left in place as it was
    moved_aside,  // moved aside exactly as found, and a fresh store replaces it
    works,        // nothing the store needs is missing: used as usual, without a word
  } outcome;
  bool values_readable;  // the game starts from the stored values (else from the defaults)
  const char* message;   // part of the one logged line
};
void PrintTo(const Fault& f, std::ostream* os) { *os << f.name; }

class StoreFault : public StoreFolder, public ::testing::WithParamInterface<Fault> {};

TEST_P(StoreFault, KeepsThePlayersFileAndStartsFromWhatCanBeRead) {
  const Fault& f = GetParam();
  make_store();
  give_away();
  f.make(path_, dir_);
  const std::string before = read_all(path_);
  ASSERT_FALSE(before.empty());

  const Opened o = open_in_child();

  EXPECT_TRUE(o.change_reads_back) << "the game goes on: a change reads back";
  EXPECT_EQ(o.persistent, f.outcome != Fault::in_memory);
  EXPECT_EQ(o.bestStage, f.values_readable ? 7 : 1);
  EXPECT_EQ(o.bestScore, f.values_readable ? 1234 : 0);
  EXPECT_EQ(o.statue1, f.values_readable ? "2,0,2" : "<none>");
  chmod(dir_.c_str(), 0700);
  chmod(path_.c_str(), 0600);
  const auto moved = moved_aside();
  if (f.outcome == Fault::works) {
    EXPECT_TRUE(o.log.empty()) << o.log[0];
    EXPECT_TRUE(moved.empty());
    return;
  }

  ASSERT_EQ(o.log.size(), 1u) << "one message, naming the store";
  EXPECT_NE(o.log[0].find(path_), std::string::npos) << o.log[0];
  EXPECT_NE(o.log[0].find(f.message), std::string::npos) << o.log[0] << " (wanted: " << f.message << ")";
  if (f.outcome == Fault::moved_aside) {
    ASSERT_EQ(moved.size(), 1u);
    EXPECT_TRUE(read_all(moved[0]) == before) << "moved aside exactly as it was found";
    EXPECT_FALSE(fs::exists(moved[0].string() + "-shm")) << "with only the companions it was found with";
    EXPECT_NE(o.log[0].find(moved[0].string()), std::string::npos) << o.log[0];
  } else {
    EXPECT_TRUE(moved.empty()) << "a permission problem never moves the file";
    EXPECT_TRUE(read_all(path_) == before) << "the file is left as it was";
    EXPECT_NE(o.log[0].find("in memory"), std::string::npos) << o.log[0];
  }
}

void cut_last_byte(const std::string& p, const fs::path&) { fs::resize_file(p, fs::file_size(p) - 1); }

// One changed byte in the key index (a key's copy there), every row of the table untouched: of the
// key's two copies in the file, the one whose change leaves the table's row whole.
void damage_key_index(const std::string& p, const fs::path&) {
  const std::string original = read_all(p);
  for (size_t at = original.find("bestScore"); at != std::string::npos; at = original.find("bestScore", at + 1)) {
    std::string bytes = original;
    bytes[at + 8] = 'f';
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
    sqlite3* db = nullptr;
    sqlite3_open_v2(p.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT (SELECT count(*) FROM prefs NOT INDEXED WHERE key = 'bestScore' AND int_value = 1234),"
                       " (SELECT integrity_check FROM pragma_integrity_check)",
                       -1, &st, nullptr);
    const bool index_only = sqlite3_step(st) == SQLITE_ROW && sqlite3_column_int(st, 0) == 1 &&
                            std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 1))) != "ok";
    sqlite3_finalize(st);
    sqlite3_close(db);
    fs::remove(p + "-shm");  // the reader's, not the store's
    fs::remove(p + "-wal");
    if (index_only) return;
  }
  FAIL() << "no copy of the key lies in the index alone";
}

void leave_wal_in_read_only_folder(const std::string& p, const fs::path& d) {
  const pid_t child = fork();
  if (child == 0) {
    auto store = SqlitePrefs::open(p);
    store->set_int("bestScore", 1234);  // the value it holds, written again into a new WAL
    kill(getpid(), SIGKILL);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(fs::exists(p + "-wal"));
  if (geteuid() == 0) {
    ASSERT_EQ(lchown((p + "-wal").c_str(), kUnprivileged, kUnprivileged), 0);
  }
  chmod(d.c_str(), 0555);
}

// Another program in the middle of a write: its lock outlasts the open.
void hold_write_lock(const std::string& p, const fs::path&) {
  ASSERT_EQ(sqlite3_open(p.c_str(), &g_holder), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(g_holder, "BEGIN IMMEDIATE; UPDATE prefs SET kind = kind WHERE key = 'bestStage'", nullptr, nullptr, nullptr), SQLITE_OK);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, StoreFault,
    ::testing::Values(
        Fault{"read_only_file", [](const std::string& p, const fs::path&) { chmod(p.c_str(), 0444); }, Fault::in_memory,
              true, "cannot be written (the file is read-only)"},
        Fault{"mode_000", [](const std::string& p, const fs::path&) { chmod(p.c_str(), 0); }, Fault::in_memory, false,
              "starts from its defaults"},
        Fault{"read_only_folder", [](const std::string&, const fs::path& d) { chmod(d.c_str(), 0555); },
              Fault::in_memory, true, "stored values"},
        // The store keeps the WAL's index in memory (one process per folder), so it needs no -shm.
        Fault{"shm_is_a_folder", [](const std::string& p, const fs::path&) { fs::create_directory(p + "-shm"); },
              Fault::works, true, ""},
        // The rows before the cut still read: the new store starts from them.
        Fault{"one_byte_cut", cut_last_byte, Fault::moved_aside, true, "integrity check"},
        Fault{"index_only_damage", damage_key_index, Fault::moved_aside, true, "kept the 42 rows"},
        Fault{"one_byte_store", [](const std::string& p, const fs::path&) { std::ofstream(p, std::ios::binary | std::ios::trunc) << 'x'; },
              Fault::moved_aside, false, "1 bytes long"},
        // What a newer version may add: a column and a table of its own.
        Fault{"newer_version",
              [](const std::string& p, const fs::path&) {
                exec_sql(p, "ALTER TABLE prefs ADD COLUMN synced INTEGER DEFAULT 5; CREATE TABLE quests (id TEXT PRIMARY KEY)");
              },
              Fault::works, true, ""},
        Fault{"locked_by_another_program", hold_write_lock, Fault::in_memory, true, "stored values"},
        // A WAL left by a killed run in a folder that takes no new files: the log names the folder's
        // refusal, not the missing -shm SQLite tried last.
        Fault{"read_only_folder_with_a_wal", leave_wal_in_read_only_folder, Fault::in_memory, true,
              "refuses new files: Permission denied"},
        Fault{"wrong_schema",
              [](const std::string& p, const fs::path&) {
                fs::remove(p);
                exec_sql(p, "CREATE TABLE prefs (name TEXT, value BLOB); INSERT INTO prefs VALUES ('bestStage', 7)");
              },
              Fault::moved_aside, false, "unexpected columns"},
        Fault{"no_primary_key",
              [](const std::string& p, const fs::path&) {
                fs::remove(p);
                exec_sql(p,
                         "CREATE TABLE prefs (key TEXT NOT NULL, kind INTEGER NOT NULL, int_value INTEGER, text_value TEXT);"
                         "INSERT INTO prefs VALUES ('bestStage', 0, 7, NULL)");
              },
              Fault::moved_aside, false, "primary key"}),
    [](const auto& info) { return std::string(info.param.name); });

// Numbers the file may hold that a stored integer cannot: read with 64 bits, never cut to 32.
TEST_F(StoreFolder, IntegersBeyond32BitsReadAsTheDefaultAndAreReported) {
  struct Case { const char* stored; int reads; bool reported; };
  const Case cases[] = {{"2147483647", INT_MAX, false}, {"4294967296", 1, true}, {"999999999999", 1, true},
                        {"9223372036854775807", 1, true}, {"-1", -1, false}, {"-2147483649", 1, true}};
  for (const Case& c : cases) {
    fs::remove(path_);
    exec_sql(path_, ("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, int_value INTEGER,"
                     " text_value TEXT); INSERT INTO prefs VALUES ('bestStage', 0, " + std::string(c.stored) + ", NULL)").c_str());
    std::vector<std::string> log;
    set_log_sink([&](LogLevel, std::string_view line) { log.emplace_back(line); });
    auto p = SqlitePrefs::open(path_);
    set_log_sink({});
    EXPECT_TRUE(p->persistent()) << c.stored;
    EXPECT_EQ(p->get_int("bestStage", 1), c.reads) << c.stored;
    EXPECT_TRUE(p->has_key("bestStage")) << c.stored;
    ASSERT_EQ(log.size(), c.reported ? 1u : 0u) << c.stored;
    if (c.reported) {
      EXPECT_NE(log[0].find(c.stored), std::string::npos) << log[0];
    }
  }
}

// A store a newer version wrote: a column and a table of its own, and values of a kind or a type
// this version does not know. What we know is read, the rest is kept as it is in the file through
// our writes, and each value we cannot read is logged once.
TEST_F(StoreFolder, ANewerVersionsStoreKeepsWhatThisVersionCannotRead) {
  exec_sql(path_,
           "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, int_value INTEGER, text_value TEXT,"
           " synced INTEGER); CREATE TABLE quests (id TEXT PRIMARY KEY, done INTEGER);"
           "INSERT INTO prefs VALUES ('bestStage', 0, 60, NULL, 11), ('medal', 7, 3, NULL, 12), ('bestScore', 0, NULL, 'abc', 13);"
           "INSERT INTO quests VALUES ('q1', 1)");
  auto rows = [&] {
    sqlite3* db = nullptr;
    sqlite3_open(path_.c_str(), &db);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db,
                       "SELECT key || ':' || kind || ':' || quote(int_value) || ':' || quote(text_value) || ':' || ifnull(synced, '') FROM prefs"
                       " UNION ALL SELECT id || ':' || done FROM quests ORDER BY 1",
                       -1, &st, nullptr);
    std::vector<std::string> out;
    while (sqlite3_step(st) == SQLITE_ROW) out.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
    sqlite3_finalize(st);
    sqlite3_close(db);
    return out;
  };
  std::vector<std::string> log;
  set_log_sink([&](LogLevel, std::string_view line) { log.emplace_back(line); });
  {
    auto p = SqlitePrefs::open(path_);
    EXPECT_TRUE(p->persistent());
    EXPECT_EQ(p->get_int("bestStage", 1), 60) << "the player's stage is kept";
    EXPECT_EQ(p->get_int("medal", -1), -1);
    EXPECT_EQ(p->get_int("bestScore", -1), -1);
    p->set_int("bestStage", 61);
    p->set_int("bestStage", 62);
    p->set_string("lang", "ja");
  }
  set_log_sink({});
  ASSERT_EQ(log.size(), 2u) << "one line for each value that cannot be read";
  EXPECT_NE(log[0].find("'medal'"), std::string::npos) << log[0];
  EXPECT_NE(log[0].find("kind 7"), std::string::npos) << log[0];
  EXPECT_NE(log[1].find("'bestScore'"), std::string::npos) << log[1];
  EXPECT_EQ(rows(), (std::vector<std::string>{"bestScore:0:NULL:'abc':13", "bestStage:0:62:NULL:11", "lang:1:NULL:'ja':",
                                              "medal:7:3:NULL:12", "q1:1"}));
  EXPECT_TRUE(moved_aside().empty());
}

}  // namespace
}  // namespace unveil
