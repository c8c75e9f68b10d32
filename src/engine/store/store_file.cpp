#include "engine/store/store_file.h"

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/store/quarantine.h"
#include "platform/log.h"

namespace unveil {
namespace {
namespace fs = std::filesystem;

constexpr const char* kInMemory = "kept in memory for this run only";
constexpr const char* kLeftAlone = "the file is left as it is";
// Every page a written database holds is at least this long; a shorter file that is not empty is
// a cut one, which SQLite would take for an empty database and overwrite.
constexpr uintmax_t kSmallestPage = 512;

bool exists(const std::string& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

std::string column_text(sqlite3_stmt* st, int col) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
  return t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(st, col))) : std::string();
}

// Runs a statement to its end; `result` gets the first column of its first row (a pragma's answer).
int run(sqlite3* db, const std::string& sql, std::string* result = nullptr) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql.c_str(), -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  bool first = true;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (result && first) *result = column_text(st, 0);
    first = false;
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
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

// Why a store that exists cannot be reached: the file's or its folder's refusal, else `fallback`.
std::string access_reason(const std::string& path, const std::string& fallback) {
  if (::access(path.c_str(), R_OK) != 0) return path + ": " + std::strerror(errno);
  std::string folder = fs::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  if (::access(folder.c_str(), W_OK) != 0) return "the folder " + folder + " refuses new files: " + std::strerror(errno);
  return fallback;
}

std::string quoted(const std::string& name) { return "\"" + name + "\""; }

// Damage is what the file's own bytes say; failing to reach the bytes (permissions, a read-only
// folder, a busy lock, a full disk, an I/O error) is not, and never moves a file aside.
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

enum class Verdict { ok, damaged, unreadable };

struct Read {
  Verdict verdict = Verdict::ok;
  std::string reason;
  int rows = 0;                  // rows copied
  int lost = 0;                  // rows read that could not be kept
  std::vector<std::string> cut;  // tables whose scan stopped at damage: their later rows are lost
};

sqlite3* memory_store(const StoreShape& shape) {
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  sqlite3_exec(db, shape.schema.c_str(), nullptr, nullptr, nullptr);
  return db;
}

// Copies our columns of every row of `t` that `from` can read into `to`. A plain scan of the
// table: a damaged index is never consulted, and a scan that meets damage keeps what came before.
int copy_table(sqlite3* from, sqlite3* to, const StoreTable& t, Read& r) {
  std::string cols, marks;
  for (size_t i = 0; i < t.columns.size(); ++i) {
    cols += (i ? ", " : "") + quoted(t.columns[i]);
    marks += (i ? ", ?" : "?");
  }
  sqlite3_stmt* src = nullptr;
  sqlite3_stmt* dst = nullptr;
  int rc = sqlite3_prepare_v2(from, ("SELECT " + cols + " FROM " + quoted(t.name) + " NOT INDEXED").c_str(), -1, &src, nullptr);
  if (rc == SQLITE_OK)
    rc = sqlite3_prepare_v2(to, ("INSERT OR REPLACE INTO " + quoted(t.name) + " (" + cols + ") VALUES (" + marks + ")").c_str(), -1,
                            &dst, nullptr);
  while (rc == SQLITE_OK && (rc = sqlite3_step(src)) == SQLITE_ROW) {
    for (int i = 0; i < static_cast<int>(t.columns.size()); ++i) sqlite3_bind_value(dst, i + 1, sqlite3_column_value(src, i));
    if (sqlite3_step(dst) == SQLITE_DONE) ++r.rows;
    else ++r.lost;
    sqlite3_reset(dst);
    rc = SQLITE_OK;
  }
  sqlite3_finalize(src);
  sqlite3_finalize(dst);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Whether `t` in `db` is absent (made afresh), ours, or not ours: our columns must be there (more
// may be, from a newer version) and its primary key must be our key, which writes rely on.
std::string foreign_table(sqlite3* db, const StoreTable& t, int& rc, bool& present) {
  sqlite3_stmt* st = nullptr;
  rc = sqlite3_prepare_v2(db, ("SELECT name, pk FROM pragma_table_info('" + t.name + "')").c_str(), -1, &st, nullptr);
  std::vector<std::pair<int, std::string>> key;
  std::vector<std::string> names;
  while (rc == SQLITE_OK && (rc = sqlite3_step(st)) == SQLITE_ROW) {
    names.push_back(column_text(st, 0));
    if (int pk = sqlite3_column_int(st, 1)) key.emplace_back(pk, names.back());
    rc = SQLITE_OK;
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return {};
  rc = SQLITE_OK;
  present = !names.empty();
  if (!present) return {};
  for (const std::string& c : t.columns)
    if (std::find(names.begin(), names.end(), c) == names.end())
      return "the " + t.name + " table has unexpected columns (no " + c + ")";
  std::sort(key.begin(), key.end());
  std::vector<std::string> key_names;
  for (auto& k : key) key_names.push_back(k.second);
  if (key_names != t.key) return "the " + t.name + " table's key is not its primary key";
  return {};
}

// Reads the file through a read-only connection into `into`: nothing here writes to the file, so a
// store that fails a check is moved aside exactly as it was found. `immutable` reads the main file
// alone (no -wal, no -shm, no locks), the way to read a store whose folder or companions refuse
// access. `salvage` skips the checks and keeps whatever rows can be read.
Read read_file(const std::string& path, const StoreShape& shape, bool immutable, bool salvage, sqlite3* into) {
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
  Read r;
  sqlite3* db = nullptr;
  const std::string name = immutable ? file_uri(path) + "?immutable=1" : path;
  int rc = sqlite3_open_v2(name.c_str(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr);
  auto fail = [&](int code, std::string why) {
    r.verdict = is_damage(code) ? Verdict::damaged : Verdict::unreadable;
    r.reason = std::move(why);
    // SQLite's last OS call may be a fallback's (the -shm opened read-only after it could not be
    // made): "No such file" for a folder that refuses writes. Name the refusal instead.
    if (r.verdict == Verdict::unreadable && db && sqlite3_system_errno(db) == ENOENT && exists(path)) r.reason = access_reason(path, r.reason);
    sqlite3_close_v2(db);
    return r;
  };
  if (rc != SQLITE_OK) return fail(SQLITE_CANTOPEN, store_error(db, rc));
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 2000);

  if (!salvage) {
    // The first statement reads the header, so a file that is not a database fails here. The full
    // check (not quick_check) also compares each index with its table: a damaged key index would
    // hide a stored key, and the next write would add a second row for it.
    std::string check;
    if ((rc = run(db, "PRAGMA integrity_check", &check)) != SQLITE_OK) return fail(rc, store_error(db, rc));
    if (check != "ok") return fail(SQLITE_CORRUPT, "integrity check: " + log_excerpt(check, 120));
    for (const StoreTable& t : shape.tables) {
      bool present = false;
      std::string foreign = foreign_table(db, t, rc, present);
      if (rc != SQLITE_OK) return fail(rc, store_error(db, rc));
      if (!foreign.empty()) return fail(SQLITE_CORRUPT, foreign);
    }
  }
  for (const StoreTable& t : shape.tables) {
    bool present = false;
    int shape_rc = SQLITE_OK;
    const std::string foreign = foreign_table(db, t, shape_rc, present);
    if (shape_rc == SQLITE_OK && !present) continue;                 // nothing stored there yet
    if (salvage && (shape_rc != SQLITE_OK || !foreign.empty())) {  // nothing of ours to read
      if (shape_rc != SQLITE_OK) r.cut.push_back(t.name);
      continue;
    }
    rc = copy_table(db, into, t, r);
    if (rc == SQLITE_OK) continue;
    if (!salvage) return fail(rc, store_error(db, rc));
    r.cut.push_back(t.name);
  }
  sqlite3_close_v2(db);
  return r;
}

// Opens the checked file for writing and proves a write lands; on failure null, with the reason.
sqlite3* connect(const std::string& file, bool create, const StoreShape& shape, std::string& why) {
  sqlite3* db = nullptr;
  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0), nullptr);
  auto fail = [&](int code) {
    why = store_error(db, code);
    sqlite3_close_v2(db);
    return nullptr;
  };
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, 2000);
  // SQLite opens a file it may not write read-only without a word; every write would then fail.
  if (sqlite3_db_readonly(db, "main") == 1) {
    sqlite3_close_v2(db);
    why = "the file is read-only";
    return nullptr;
  }
  // This process is the store's only user (the data folder's lock says so): holding SQLite's
  // lock for the connection's life spares the lock calls of every transaction and keeps the
  // WAL's index in memory instead of a -shm file.
  if ((rc = run(db, "PRAGMA locking_mode=EXCLUSIVE")) != SQLITE_OK) return fail(rc);
  // The stores are a few hundred bytes of records: small pages make each commit small. Only a
  // new, empty file takes it; an existing store keeps its page size.
  if (create && (rc = run(db, "PRAGMA page_size=512")) != SQLITE_OK) return fail(rc);
#if defined(__EMSCRIPTEN__)
  // In a browser the file lives in the page's memory and is copied whole to IndexedDB between
  // commits: a journal in memory is all a transaction needs, and no second file is copied.
  const std::string want = "memory";
#else
  const std::string want = "wal";
#endif
  std::string mode;
  if ((rc = run(db, "PRAGMA journal_mode=" + want, &mode)) != SQLITE_OK) return fail(rc);
  if (mode != want) log_warning(shape.what + ": " + file + " runs in journal mode " + mode + " instead of " + want);
  // The write probe below changes nothing, so it need not reach the disk: no sync until a real write.
  if ((rc = run(db, "PRAGMA synchronous=OFF")) != SQLITE_OK) return fail(rc);
  // The WAL is moved into the file every 128 pages (about 67 KB) and cut back to 128 KB after,
  // so it never needs more room than a nearly full phone has: once it reached that size, commits
  // reuse its space. The move syncs the disk on the frame that crosses the limit, about every 7 s
  // of play (bench/prefs_bench.cpp: BM_PrefsWriteWorst).
  if ((rc = run(db, "PRAGMA wal_autocheckpoint=128")) != SQLITE_OK) return fail(rc);
  if ((rc = run(db, "PRAGMA journal_size_limit=131072")) != SQLITE_OK) return fail(rc);
  if ((rc = sqlite3_exec(db, shape.schema.c_str(), nullptr, nullptr, nullptr)) != SQLITE_OK) return fail(rc);
  // A committed write that changes nothing (the header's user version, set to itself) proves the
  // file and its -wal take writes before the game relies on them.
  std::string version;
  if ((rc = run(db, "PRAGMA user_version", &version)) != SQLITE_OK) return fail(rc);
  if ((rc = run(db, "PRAGMA user_version = " + std::to_string(std::atoll(version.c_str())))) != SQLITE_OK) return fail(rc);
  if ((rc = run(db, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc);
  return db;
}

// "kept 12 rows", "; 3 rows could not be read", "; the prefs table could not be read past its damage"
std::string salvage_text(const Read& r) {
  std::string s = r.rows ? "kept the " + std::to_string(r.rows) + " rows that could be read" : "no row could be read";
  if (r.lost) s += ", lost " + std::to_string(r.lost) + " that could not be kept";
  for (const std::string& t : r.cut) s += ", lost what the " + t + " table holds past its damage";
  return s;
}

Read copy_store(sqlite3* from, sqlite3* to, const StoreShape& shape) {
  Read r;
  run(to, "BEGIN");
  for (const StoreTable& t : shape.tables)
    if (copy_table(from, to, t, r) != SQLITE_OK) r.cut.push_back(t.name);
  if (run(to, "COMMIT") != SQLITE_OK) {
    r.verdict = Verdict::unreadable;
    r.reason = store_error(to, SQLITE_OK);
    if (!sqlite3_get_autocommit(to)) run(to, "ROLLBACK");
  }
  return r;
}
}  // namespace

std::string store_error(sqlite3* db, int rc) {
  std::string r = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  if (int os = db ? sqlite3_system_errno(db) : 0) r += std::string("; ") + std::strerror(os);
  return r;
}

OpenedStore open_store(const std::string& path, const StoreShape& shape) {
  OpenedStore out;
  const std::string& what = shape.what;
  auto in_memory = [&](sqlite3* rows = nullptr) {
    out.db = rows ? rows : memory_store(shape);
    out.persistent = false;
    return out;
  };

  std::error_code ec;
  const fs::path folder = fs::path(path).parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);
  if (ec) {
    log_error(what + ": cannot create the folder " + folder.string() + " (" + ec.message() + "); its records are " + kInMemory);
    return in_memory();
  }

  std::string why;
  if (!exists(path)) {
    if ((out.db = connect(path, true, shape, why))) {
      out.persistent = true;
      return out;
    }
    log_error(what + ": cannot create a store at " + path + " (" + why + "); its records are " + kInMemory);
    return in_memory();
  }

  sqlite3* rows = memory_store(shape);
  Read found = read_file(path, shape, false, false, rows);
  const uintmax_t size = fs::file_size(path, ec);
  if (!ec && size > 0 && size < kSmallestPage && found.verdict == Verdict::ok) {
    found.verdict = Verdict::damaged;
    found.reason = "the file is " + std::to_string(size) + " bytes long, shorter than any database";
  }

  if (found.verdict == Verdict::unreadable) {
    // The main file alone may still be readable (a read-only folder, a -shm that cannot be opened):
    // the game then starts from the stored values, and nothing is written anywhere.
    sqlite3_close_v2(rows);
    rows = memory_store(shape);
    if (read_file(path, shape, true, false, rows).verdict == Verdict::ok) {
      log_error(what + ": cannot use the store at " + path + " (" + found.reason +
                "); the game starts from its stored values, " + kInMemory + "; " + kLeftAlone);
    } else {
      sqlite3_close_v2(rows);
      rows = memory_store(shape);
      log_error(what + ": cannot read the store at " + path + " (" + found.reason + "); the game starts from its defaults, " +
                kInMemory + "; " + kLeftAlone);
    }
    return in_memory(rows);
  }

  if (found.verdict == Verdict::damaged) {
    sqlite3_close_v2(rows);
    rows = memory_store(shape);
    const Read saved = read_file(path, shape, false, true, rows);
    std::string moved_to, move_error;
    if (!quarantine_database(path, moved_to, move_error)) {
      log_error(what + ": the store at " + path + " is unusable (" + found.reason + "); " + salvage_text(saved) +
                ", but it cannot be moved aside (" + move_error + "); its records are " + kInMemory + "; " + kLeftAlone);
      return in_memory(rows);
    }
    std::string line = what + ": the store at " + path + " is unusable (" + found.reason + "); moved it to " + moved_to +
                       ", " + salvage_text(saved) + ", and started a new store";
    if (!(out.db = connect(path, true, shape, why))) {
      log_error(line + ", which cannot be created (" + why + "); its records are " + kInMemory);
      return in_memory(rows);
    }
    const Read copied = copy_store(rows, out.db, shape);
    if (copied.verdict != Verdict::ok) {
      sqlite3_close_v2(out.db);
      log_error(line + ", which cannot take them (" + copied.reason + "); its records are " + kInMemory);
      return in_memory(rows);
    }
    sqlite3_close_v2(rows);
    log_error(line + (saved.rows ? " from them" : " empty"));
    out.persistent = true;
    return out;
  }

  if ((out.db = connect(path, false, shape, why))) {
    sqlite3_close_v2(rows);
    out.persistent = true;
    return out;
  }
  log_error(what + ": the store at " + path + " cannot be written (" + why + "); the game starts from its stored values, " +
            kInMemory + "; " + kLeftAlone);
  return in_memory(rows);
}

}  // namespace unveil
