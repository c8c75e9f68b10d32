#include "engine/store/sqlite_prefs.h"

#include <sqlite3.h>

#include <cstring>
#include <filesystem>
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

constexpr const char* kSelect = "SELECT kind, int_value, text_value FROM prefs WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, int_value, text_value) VALUES (?1, ?2, ?3, ?4)"
    " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, int_value = excluded.int_value,"
    " text_value = excluded.text_value";
constexpr const char* kEraseAll = "DELETE FROM prefs";

// An empty view may carry a null pointer, which SQLite would store as NULL instead of "".
void bind_text(sqlite3_stmt* st, int index, std::string_view text) {
  sqlite3_bind_text(st, index, text.data() ? text.data() : "", static_cast<int>(text.size()), SQLITE_STATIC);
}

// Appended, not "'" + key + "'": GCC 12's optimiser sees a false overlap in that form (-Wrestrict).
std::string quoted(std::string_view key) { return std::string("'").append(key).append("'"); }

bool exists(const std::string& p) {
  std::error_code ec;
  return fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec;
}

// Runs a statement that yields at most one text row (a pragma); `result` gets that row's first column.
int run(sqlite3* db, const char* sql, std::string* result = nullptr) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    if (result && result->empty()) {
      const unsigned char* t = sqlite3_column_text(st, 0);
      *result = t ? reinterpret_cast<const char*>(t) : "";
    }
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int column_names(sqlite3* db, std::vector<std::string>& names) {
  sqlite3_stmt* st = nullptr;
  int rc = sqlite3_prepare_v2(db, "SELECT name FROM pragma_table_info('prefs') ORDER BY cid", -1, &st, nullptr);
  if (rc != SQLITE_OK) return rc;
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const unsigned char* t = sqlite3_column_text(st, 0);
    names.emplace_back(t ? reinterpret_cast<const char*>(t) : "");
  }
  sqlite3_finalize(st);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}
}  // namespace

std::unique_ptr<SqlitePrefs> SqlitePrefs::open(const std::string& path) {
  std::unique_ptr<SqlitePrefs> store(new SqlitePrefs());
  store->path_ = path;

  std::error_code ec;
  const fs::path folder = fs::path(path).parent_path();
  if (!folder.empty()) fs::create_directories(folder, ec);
  if (ec) {
    log_error("prefs: cannot create the folder " + folder.string() + " (" + ec.message() +
              "); preferences are kept in memory for this run only");
    store->use_memory();
    return store;
  }

  std::string reason;
  int rc = store->connect(path, true, reason);
  if (rc == SQLITE_OK) return store;

  const int primary = rc & 0xff;
  if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || !exists(path)) {
    // Held by another process, or nothing there to blame: leave the file alone.
    log_error("prefs: cannot open the store at " + path + " (" + reason +
              "); preferences are kept in memory for this run only");
    store->use_memory();
    return store;
  }

  std::string moved_to, move_error;
  if (!quarantine_database(path, moved_to, move_error)) {
    log_error("prefs: the store at " + path + " is unusable (" + reason + ") and cannot be moved aside (" +
              move_error + "); preferences are kept in memory for this run only");
    store->use_memory();
    return store;
  }
  log_error("prefs: the store at " + path + " is unusable (" + reason + "); moved it to " + moved_to +
            " and started a new empty store");

  rc = store->connect(path, true, reason);
  if (rc == SQLITE_OK) return store;
  log_error("prefs: cannot create a new store at " + path + " (" + reason +
            "); preferences are kept in memory for this run only");
  store->use_memory();
  return store;
}

SqlitePrefs::~SqlitePrefs() { disconnect(); }

int SqlitePrefs::connect(const std::string& file, bool on_disk, std::string& why) {
  int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  auto fail = [&](int code) {
    why = db_ ? reason() : sqlite3_errstr(code);
    disconnect();
    return code;
  };
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 2000);

  std::string check;
  // The first statement reads the file header, so a file that is not a database fails here.
  if ((rc = run(db_, "PRAGMA quick_check", &check)) != SQLITE_OK) return fail(rc);
  if (check != "ok") {
    why = "quick check: " + check;
    disconnect();
    return SQLITE_CORRUPT;
  }
  // Every check reads only, so a file that fails one is moved aside exactly as it was found.
  std::vector<std::string> names;
  if ((rc = column_names(db_, names)) != SQLITE_OK) return fail(rc);
  if (!names.empty() && names != kColumns) {
    why = "the prefs table has unexpected columns";
    disconnect();
    return SQLITE_CORRUPT;
  }
  if (on_disk) {
    std::string mode;
    if ((rc = run(db_, "PRAGMA journal_mode=WAL", &mode)) != SQLITE_OK) return fail(rc);
    if (mode != "wal") log_warning("prefs: " + file + " runs in journal mode " + mode + " instead of wal");
    if ((rc = run(db_, "PRAGMA synchronous=NORMAL")) != SQLITE_OK) return fail(rc);
  }
  if ((rc = run(db_, kSchema)) != SQLITE_OK) return fail(rc);
  if ((rc = sqlite3_prepare_v3(db_, kSelect, -1, SQLITE_PREPARE_PERSISTENT, &select_, nullptr)) != SQLITE_OK ||
      (rc = sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr)) != SQLITE_OK ||
      (rc = sqlite3_prepare_v3(db_, kEraseAll, -1, SQLITE_PREPARE_PERSISTENT, &erase_all_, nullptr)) != SQLITE_OK) {
    return fail(rc);
  }
  persistent_ = on_disk;
  return SQLITE_OK;
}

void SqlitePrefs::disconnect() {
  for (sqlite3_stmt** st : {&select_, &upsert_, &erase_all_}) {
    sqlite3_finalize(*st);
    *st = nullptr;
  }
  sqlite3_close_v2(db_);
  db_ = nullptr;
  persistent_ = false;
}

void SqlitePrefs::use_memory() {
  std::string why;
  if (connect(":memory:", false, why) != SQLITE_OK) {
    log_error("prefs: cannot make an in-memory store either (" + why + "); preferences will not be kept");
  }
}

std::string SqlitePrefs::reason() const {
  std::string r = sqlite3_errmsg(db_);
  if (int os = sqlite3_system_errno(db_)) r += std::string("; ") + std::strerror(os);
  return r;
}

SqlitePrefs::Found SqlitePrefs::find(std::string_view key) {
  if (!select_) return {};
  bind_text(select_, 1, key);
  const int rc = sqlite3_step(select_);
  if (rc == SQLITE_ROW) return {true, static_cast<Kind>(sqlite3_column_int(select_, 0))};
  if (rc != SQLITE_DONE) log_warning_once("prefs: cannot read key " + quoted(key) + " from " + path_ + " (" + reason() + ")");
  sqlite3_reset(select_);
  sqlite3_clear_bindings(select_);
  return {};
}

int SqlitePrefs::get_int(std::string_view key, int fallback) {
  const Found f = find(key);
  if (!f.present) return fallback;
  int value = fallback;
  if (f.kind == Kind::integer && sqlite3_column_type(select_, 1) == SQLITE_INTEGER) value = sqlite3_column_int(select_, 1);
  sqlite3_reset(select_);
  sqlite3_clear_bindings(select_);
  return value;
}

std::string SqlitePrefs::get_string(std::string_view key, std::string_view fallback) {
  const Found f = find(key);
  if (!f.present) return std::string(fallback);
  std::string value(fallback);
  if (f.kind == Kind::text && sqlite3_column_type(select_, 2) == SQLITE_TEXT) {
    const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(select_, 2));
    value.assign(t, static_cast<size_t>(sqlite3_column_bytes(select_, 2)));
  }
  sqlite3_reset(select_);
  sqlite3_clear_bindings(select_);
  return value;
}

bool SqlitePrefs::has_key(std::string_view key) {
  const bool present = find(key).present;
  if (present) {
    sqlite3_reset(select_);
    sqlite3_clear_bindings(select_);
  }
  return present;
}

void SqlitePrefs::set_int(std::string_view key, int value) { write(key, Kind::integer, value, {}); }

void SqlitePrefs::set_string(std::string_view key, std::string_view value) { write(key, Kind::text, 0, value); }

void SqlitePrefs::write(std::string_view key, Kind kind, int int_value, std::string_view text_value) {
  if (!upsert_) {
    log_warning_once("prefs: no store is open; key " + quoted(key) + " is not kept");
    return;
  }
  bind_text(upsert_, 1, key);
  sqlite3_bind_int(upsert_, 2, static_cast<int>(kind));
  if (kind == Kind::integer) {
    sqlite3_bind_int(upsert_, 3, int_value);
    sqlite3_bind_null(upsert_, 4);
  } else {
    sqlite3_bind_null(upsert_, 3);
    bind_text(upsert_, 4, text_value);
  }
  // Autocommit: the statement is its own transaction, committed to the WAL when step returns.
  if (sqlite3_step(upsert_) != SQLITE_DONE) {
    log_error("prefs: cannot write key " + quoted(key) + " to " + path_ + " (" + reason() + ")");
  }
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
}

void SqlitePrefs::delete_all() {
  if (!erase_all_) return;
  if (sqlite3_step(erase_all_) != SQLITE_DONE) {
    log_error("prefs: cannot erase the store at " + path_ + " (" + reason() + ")");
  }
  sqlite3_reset(erase_all_);
}

}  // namespace unveil
