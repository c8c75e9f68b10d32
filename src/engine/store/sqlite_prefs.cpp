#include "engine/store/sqlite_prefs.h"

#include <sqlite3.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/store/quarantine.h"
#include "platform/log.h"

namespace unveil {
namespace {
namespace fs = std::filesystem;

constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " int_value INTEGER,"
    " text_value TEXT)";
const std::vector<std::string> kColumns = {"key", "kind", "int_value", "text_value"};

constexpr const char* kSelectAll = "SELECT key, kind, int_value, text_value FROM prefs";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, int_value, text_value) VALUES (?1, ?2, ?3, ?4)"
    " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, int_value = excluded.int_value,"
    " text_value = excluded.text_value";
constexpr const char* kEraseAll = "DELETE FROM prefs";
constexpr int kKindInteger = 0, kKindText = 1;

constexpr const char* kInMemory = "preferences are kept in memory for this run only";
constexpr const char* kLeftAlone = "the file is left as it is";

// An empty view may carry a null pointer, which SQLite would store as NULL instead of "".
void bind_text(sqlite3_stmt* st, int index, std::string_view text) {
  sqlite3_bind_text(st, index, text.data() ? text.data() : "", static_cast<int>(text.size()), SQLITE_STATIC);
}

// In a browser the file lives in the page's memory until the page copies it to IndexedDB: ask
// for that after every committed write.
void written() {
#if defined(__EMSCRIPTEN__)
  EM_ASM({ if (Module.persistFiles) Module.persistFiles(); });
#endif
}

// Built by appending: GCC 12's -Wrestrict misfires on "'" + std::string in Release.
std::string key_text(std::string_view key) {
  std::string out = "'";
  out += log_excerpt(key);
  out += '\'';
  return out;
}

bool exists(const std::string& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

std::string column_text(sqlite3_stmt* st, int col) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
  return t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(st, col))) : std::string();
}

// Runs a statement to its end; `result` gets the first column of its first row (a pragma's answer).
int run(sqlite3* db, const char* sql, std::string* result = nullptr) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  bool first = true;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (result && first) *result = column_text(st, 0);
    first = false;
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string db_reason(sqlite3* db, int rc) {
  std::string r = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  if (int os = db ? sqlite3_system_errno(db) : 0) r += std::string("; ") + std::strerror(os);
  return r;
}

// "file:" URI for `path` (needed for the immutable flag), with the characters URIs reserve escaped.
std::string file_uri(const std::string& path) {
  std::string out = "file:";
  for (char c : path) {
    if (c == '%' || c == '?' || c == '#') {
      char b[4];
      std::snprintf(b, sizeof b, "%%%02X", static_cast<unsigned char>(c));
      out += b;
    } else {
      out += c;
    }
  }
  return out;
}

// Damage is what the file's own bytes say; failing to reach the bytes (permissions, a read-only
// folder, a busy lock, an I/O error) is not, and never moves a file aside.
bool is_damage(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:
      return true;
    default:
      return false;
  }
}
}  // namespace

struct SqlitePrefs::Snapshot {
  enum class Verdict { ok, damaged, unreadable } verdict = Verdict::ok;
  std::string reason;
  Values values;
};

// Reads every value through a read-only connection: nothing here writes to the file, so a store
// that fails a check is moved aside exactly as it was found. `immutable` reads the main file alone
// (no -wal, no -shm, no locks), the way to read a store whose folder or companions refuse access.
SqlitePrefs::Snapshot SqlitePrefs::read_file(const std::string& path, bool immutable) {
  // A reader makes a -shm (and an empty -wal) where there were none; they are removed again after
  // it, so a store moved aside takes only the companions it was found with. No other copy of the
  // game uses the folder meanwhile (its lock).
  struct Companions {
    std::string wal, shm;
    bool had_wal, had_shm;
    explicit Companions(const std::string& p) : wal(p + "-wal"), shm(p + "-shm"), had_wal(exists(wal)), had_shm(exists(shm)) {}
    ~Companions() {
      std::error_code ec;
      if (!had_shm && fs::is_regular_file(shm, ec)) fs::remove(shm, ec);
      if (!had_wal && fs::is_regular_file(wal, ec) && fs::file_size(wal, ec) == 0) fs::remove(wal, ec);
    }
  };
  std::optional<Companions> made;
  if (!immutable) made.emplace(path);
  using Verdict = Snapshot::Verdict;
  Snapshot s;
  sqlite3* db = nullptr;
  const std::string name = immutable ? file_uri(path) + "?immutable=1" : path;
  int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  sqlite3_stmt* st = nullptr;
  auto fail = [&](int code, std::string why) {
    s.verdict = is_damage(code) ? Verdict::damaged : Verdict::unreadable;
    s.reason = std::move(why);
    s.values.clear();
    sqlite3_finalize(st);
    sqlite3_close_v2(db);
    return s;
  };
  if (rc != SQLITE_OK) return fail(SQLITE_CANTOPEN, db_reason(db, rc));
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 2000);

  // The first statement reads the header, so a file that is not a database fails here. The full
  // check (not quick_check) also compares each index with its table: a damaged key index would
  // hide a stored key, and the next write would add a second row for it.
  std::string check;
  if ((rc = run(db, "PRAGMA integrity_check", &check)) != SQLITE_OK) return fail(rc, db_reason(db, rc));
  if (check != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + log_excerpt(check, 120));

  std::vector<std::string> names;
  std::vector<int> pk;
  rc = sqlite3_prepare_v2(db, "SELECT name, pk FROM pragma_table_info('prefs') ORDER BY cid", -1, &st, nullptr);
  if (rc != SQLITE_OK) return fail(rc, db_reason(db, rc));
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    names.push_back(column_text(st, 0));
    pk.push_back(sqlite3_column_int(st, 1));
  }
  if (rc != SQLITE_DONE) return fail(rc, db_reason(db, rc));
  sqlite3_finalize(st);
  st = nullptr;
  if (names.empty()) {  // a database without our table: nothing stored yet
    sqlite3_close_v2(db);
    return s;
  }
  if (names != kColumns) return fail(SQLITE_CORRUPT, "the prefs table has unexpected columns");
  // Writes rely on the key being unique (the upsert's conflict target).
  if (pk != std::vector<int>{1, 0, 0, 0}) return fail(SQLITE_CORRUPT, "the prefs table's key is not its primary key");

  rc = sqlite3_prepare_v2(db, kSelectAll, -1, &st, nullptr);
  if (rc != SQLITE_OK) return fail(rc, db_reason(db, rc));
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    std::string key = column_text(st, 0);
    const int64_t kind = sqlite3_column_int64(st, 1);
    Value v = Unreadable{};
    if (kind == kKindInteger && sqlite3_column_type(st, 2) == SQLITE_INTEGER) {
      // Read with 64 bits: a number beyond an int is reported and reads as the default, never cut
      // to its low bits.
      const int64_t n = sqlite3_column_int64(st, 2);
      if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max()) {
        v = static_cast<int>(n);
      } else {
        log_warning("prefs: key " + key_text(key) + " in " + path + " holds " + std::to_string(n) +
                    ", beyond the range of a stored integer; it reads as its default");
      }
    } else if (kind == kKindText && sqlite3_column_type(st, 3) == SQLITE_TEXT) {
      v = column_text(st, 3);
    }
    s.values.insert_or_assign(std::move(key), std::move(v));
  }
  if (rc != SQLITE_DONE) return fail(rc, db_reason(db, rc));
  sqlite3_finalize(st);
  sqlite3_close_v2(db);
  return s;
}

std::unique_ptr<SqlitePrefs> SqlitePrefs::open(const std::string& path) {
  using Verdict = Snapshot::Verdict;
  std::unique_ptr<SqlitePrefs> store(new SqlitePrefs());
  store->path_ = path;

  std::error_code ec;
  const fs::path folder = fs::path(path).parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);
  if (ec) {
    log_error("prefs: cannot create the folder " + folder.string() + " (" + ec.message() + "); " + kInMemory);
    return store;
  }

  std::string why;
  if (!exists(path)) {
    if (!store->connect(path, true, why)) log_error("prefs: cannot create a store at " + path + " (" + why + "); " + kInMemory);
    return store;
  }

  Snapshot found = read_file(path, false);
  if (found.verdict == Verdict::unreadable) {
    // The main file alone may still be readable (a read-only folder, a -shm that cannot be opened):
    // the game then starts from the stored values, and nothing is written anywhere.
    Snapshot main_only = read_file(path, true);
    if (main_only.verdict == Verdict::ok) {
      store->values_ = std::move(main_only.values);
      log_error("prefs: cannot use the store at " + path + " (" + found.reason +
                "); the game starts from its stored values, and " + kInMemory + "; " + kLeftAlone);
    } else {
      log_error("prefs: cannot read the store at " + path + " (" + found.reason +
                "); the game starts from its defaults, and " + kInMemory + "; " + kLeftAlone);
    }
    return store;
  }

  if (found.verdict == Verdict::damaged) {
    std::string moved_to, move_error;
    if (!quarantine_database(path, moved_to, move_error)) {
      log_error("prefs: the store at " + path + " is unusable (" + found.reason + ") and cannot be moved aside (" +
                move_error + "); " + kInMemory + "; " + kLeftAlone);
      return store;
    }
    log_error("prefs: the store at " + path + " is unusable (" + found.reason + "); moved it to " + moved_to +
              " and started a new empty store");
    if (!store->connect(path, true, why)) log_error("prefs: cannot create a new store at " + path + " (" + why + "); " + kInMemory);
    return store;
  }

  store->values_ = std::move(found.values);
  if (!store->connect(path, false, why)) {
    log_error("prefs: the store at " + path + " cannot be written (" + why + "); the game starts from its stored values, and " +
              kInMemory + "; " + kLeftAlone);
  }
  return store;
}

SqlitePrefs::~SqlitePrefs() {
  // A session that wrote nothing leaves only the opening probe to checkpoint: no need to sync it.
  if (db_ && sqlite3_total_changes(db_) == 0) run(db_, "PRAGMA synchronous=OFF");
  disconnect();
}

bool SqlitePrefs::connect(const std::string& file, bool create, std::string& why) {
  int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0), nullptr);
  auto fail = [&](int code) {
    why = db_ ? reason() : sqlite3_errstr(code);
    disconnect();
    return false;
  };
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 2000);
  // SQLite opens a file it may not write read-only without a word; every write would then fail.
  if (sqlite3_db_readonly(db_, "main") == 1) {
    disconnect();
    why = "the file is read-only";
    return false;
  }

  // This process is the store's only user (the data folder's lock says so): holding SQLite's
  // lock for the connection's life spares the lock calls of every transaction and keeps the
  // WAL's index in memory instead of a -shm file.
  std::string mode;
  if ((rc = run(db_, "PRAGMA locking_mode=EXCLUSIVE")) != SQLITE_OK) return fail(rc);
  // The store is a few hundred bytes of records: small pages make each commit's WAL frame small.
  // Only a new, empty file takes it; an existing store keeps its page size.
  if (create && (rc = run(db_, "PRAGMA page_size=512")) != SQLITE_OK) return fail(rc);
  if ((rc = run(db_, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return fail(rc);
  if (mode != "wal") log_warning("prefs: " + file + " runs in journal mode " + mode + " instead of wal");
  // The write probe below changes nothing, so it need not reach the disk: no sync until a real write.
  if ((rc = run(db_, "PRAGMA synchronous=OFF")) != SQLITE_OK) return fail(rc);
  // A checkpoint syncs the disk on the frame that crosses the limit: every 4,000 small pages
  // (2 MB of WAL) rather than every 1,000 keeps those stalls rare.
  if ((rc = run(db_, "PRAGMA wal_autocheckpoint=4000")) != SQLITE_OK) return fail(rc);
  if ((rc = run(db_, kSchema)) != SQLITE_OK) return fail(rc);
  if ((rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr)) != SQLITE_OK ||
      (rc = sqlite3_prepare_v3(db_, kEraseAll, -1, SQLITE_PREPARE_PERSISTENT, &erase_all_, nullptr)) != SQLITE_OK) {
    return fail(rc);
  }
  // A committed write that changes nothing (the header's user version, set to itself) proves the
  // file, its -wal and its -shm all take writes before the game relies on them.
  std::string version;
  if ((rc = run(db_, "PRAGMA user_version", &version)) != SQLITE_OK) return fail(rc);
  const std::string probe = "PRAGMA user_version = " + std::to_string(std::atoll(version.c_str()));
  if ((rc = run(db_, probe.c_str())) != SQLITE_OK) return fail(rc);
  if ((rc = run(db_, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc);
  return true;
}

void SqlitePrefs::disconnect() {
  for (sqlite3_stmt** st : {&upsert_, &erase_all_}) {
    sqlite3_finalize(*st);
    *st = nullptr;
  }
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

std::string SqlitePrefs::reason() const { return db_reason(db_, SQLITE_OK); }

int SqlitePrefs::get_int(std::string_view key, int fallback) {
  auto it = values_.find(key);
  const int* v = it == values_.end() ? nullptr : std::get_if<int>(&it->second);
  return v ? *v : fallback;
}

std::string SqlitePrefs::get_string(std::string_view key, std::string_view fallback) {
  auto it = values_.find(key);
  const std::string* v = it == values_.end() ? nullptr : std::get_if<std::string>(&it->second);
  return v ? *v : std::string(fallback);
}

bool SqlitePrefs::has_key(std::string_view key) { return values_.find(key) != values_.end(); }

void SqlitePrefs::set_int(std::string_view key, int value) { write(key, Value(value)); }

void SqlitePrefs::set_string(std::string_view key, std::string_view value) { write(key, Value(std::string(value))); }

// The copy in memory follows the file: it changes only once the file has taken the change.
bool SqlitePrefs::write(std::string_view key, const Value& value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return true;  // the file holds it already
  if (db_) {
    bind_text(upsert_, 1, key);
    if (const int* n = std::get_if<int>(&value)) {
      sqlite3_bind_int(upsert_, 2, kKindInteger);
      sqlite3_bind_int(upsert_, 3, *n);
      sqlite3_bind_null(upsert_, 4);
    } else {
      sqlite3_bind_int(upsert_, 2, kKindText);
      sqlite3_bind_null(upsert_, 3);
      bind_text(upsert_, 4, std::get<std::string>(value));
    }
    // Autocommit: the statement is its own transaction, committed to the WAL when step returns.
    const bool ok = sqlite3_step(upsert_) == SQLITE_DONE;
    if (!ok && failed_keys_.insert(std::string(key)).second) {
      log_error("prefs: cannot write key " + key_text(key) + " to " + path_ + " (" + reason() + ")");
    }
    sqlite3_reset(upsert_);
    sqlite3_clear_bindings(upsert_);
    if (!ok) return false;
    written();
  }
  if (it != values_.end()) it->second = value;
  else values_.emplace(std::string(key), value);
  return true;
}

void SqlitePrefs::delete_all() {
  if (db_) {
    const bool ok = sqlite3_step(erase_all_) == SQLITE_DONE;
    if (!ok) log_error("prefs: cannot erase the store at " + path_ + " (" + reason() + ")");
    sqlite3_reset(erase_all_);
    if (!ok) return;
    written();
  }
  values_.clear();
}

}  // namespace unveil
