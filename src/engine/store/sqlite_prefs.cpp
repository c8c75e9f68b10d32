#include "engine/store/sqlite_prefs.h"

#include <sqlite3.h>
#if defined(__EMSCRIPTEN__)
#include <emscripten.h>
#endif

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "engine/store/store_file.h"
#include "platform/log.h"

namespace unveil {
namespace {
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS prefs ("
    " key TEXT PRIMARY KEY NOT NULL,"
    " kind INTEGER NOT NULL,"
    " int_value INTEGER,"
    " text_value TEXT)";
const StoreShape kShape{"prefs", kSchema, {{"prefs", {"key", "kind", "int_value", "text_value"}, {"key"}}}};

constexpr const char* kSelectAll = "SELECT key, kind, int_value, text_value FROM prefs";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, int_value, text_value) VALUES (?1, ?2, ?3, ?4)"
    " ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, int_value = excluded.int_value,"
    " text_value = excluded.text_value";
constexpr const char* kEraseAll = "DELETE FROM prefs";
constexpr int kKindInteger = 0, kKindText = 1;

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

std::string column_text(sqlite3_stmt* st, int col) {
  const auto* t = reinterpret_cast<const char*>(sqlite3_column_text(st, col));
  return t ? std::string(t, static_cast<size_t>(sqlite3_column_bytes(st, col))) : std::string();
}

const char* type_name(int type) {
  switch (type) {
    case SQLITE_INTEGER: return "an integer";
    case SQLITE_FLOAT: return "a real number";
    case SQLITE_TEXT: return "a text";
    case SQLITE_BLOB: return "bytes";
    default: return "nothing";
  }
}
}  // namespace

std::unique_ptr<SqlitePrefs> SqlitePrefs::open(const std::string& path) {
  std::unique_ptr<SqlitePrefs> store(new SqlitePrefs());
  store->path_ = path;
  OpenedStore opened = open_store(path, kShape);
  store->read_values(opened.db);
  if (opened.persistent) {
    store->db_ = opened.db;
    if (!store->prepare()) {
      log_error("prefs: cannot write to the store at " + path + " (" + store->reason() + "); preferences are kept in memory for this run only");
      store->disconnect();
    }
  } else {
    sqlite3_close_v2(opened.db);
  }
  return store;
}

// A row this version cannot read (a kind it does not know, a value of another type, a number
// beyond 32 bits) is kept as it is in the file: the key is present and reads give the fallback.
void SqlitePrefs::read_values(sqlite3* db) {
  sqlite3_stmt* st = nullptr;
  if (sqlite3_prepare_v2(db, kSelectAll, -1, &st, nullptr) != SQLITE_OK) return;
  while (sqlite3_step(st) == SQLITE_ROW) {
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
        log_warning("prefs: key " + key_text(key) + " in " + path_ + " holds " + std::to_string(n) +
                    ", beyond the range of a stored integer; it reads as its default and is kept as it is");
      }
    } else if (kind == kKindText && sqlite3_column_type(st, 3) == SQLITE_TEXT) {
      v = column_text(st, 3);
    } else if (kind == kKindInteger || kind == kKindText) {
      log_warning("prefs: key " + key_text(key) + " in " + path_ + " holds " + type_name(sqlite3_column_type(st, kind == kKindInteger ? 2 : 3)) +
                  " where its kind wants " + (kind == kKindInteger ? "an integer" : "a text") + "; it reads as its default and is kept as it is");
    } else {
      log_warning("prefs: key " + key_text(key) + " in " + path_ + " is of kind " + std::to_string(kind) +
                  ", which this version does not know; it reads as its default and is kept as it is");
    }
    values_.insert_or_assign(std::move(key), std::move(v));
  }
  sqlite3_finalize(st);
}

bool SqlitePrefs::prepare() {
  return sqlite3_prepare_v3(db_, kUpsert, -1, SQLITE_PREPARE_PERSISTENT, &upsert_, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v3(db_, kEraseAll, -1, SQLITE_PREPARE_PERSISTENT, &erase_all_, nullptr) == SQLITE_OK;
}

SqlitePrefs::~SqlitePrefs() { disconnect(); }

void SqlitePrefs::disconnect() {
  for (sqlite3_stmt** st : {&upsert_, &erase_all_}) {
    sqlite3_finalize(*st);
    *st = nullptr;
  }
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

std::string SqlitePrefs::reason() const { return store_error(db_, SQLITE_OK); }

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

// The copy in memory always takes the change, so what the player sees keeps moving; the file
// takes it now, or with the first write that lands after a refusal.
void SqlitePrefs::write(std::string_view key, Value value) {
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;  // memory holds it, and the file has or will
  if (it != values_.end()) it->second = std::move(value);
  else it = values_.emplace(std::string(key), std::move(value)).first;
  if (!db_) return;
  unsaved_.insert(it->first);
  retry();
}

void SqlitePrefs::delete_all() {
  values_.clear();
  if (!db_) return;
  unsaved_.clear();
  erase_unsaved_ = true;
  retry();
}

bool SqlitePrefs::upsert(const std::string& key, const Value& value) {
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
  const bool ok = sqlite3_step(upsert_) == SQLITE_DONE;
  sqlite3_reset(upsert_);
  sqlite3_clear_bindings(upsert_);
  return ok;
}

// One change is its own transaction (autocommit: committed to the WAL when step returns); what
// the file refused before goes with it in one transaction, so the file never holds half of it.
bool SqlitePrefs::retry() {
  if (!db_ || (unsaved_.empty() && !erase_unsaved_)) return true;
  const bool alone = unsaved_.size() == 1 && !erase_unsaved_;
  bool ok = alone || sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK;
  if (ok && erase_unsaved_) {
    ok = sqlite3_step(erase_all_) == SQLITE_DONE;
    sqlite3_reset(erase_all_);
  }
  for (auto k = unsaved_.begin(); ok && k != unsaved_.end(); ++k) {
    auto v = values_.find(*k);
    if (v != values_.end()) ok = upsert(*k, v->second);
  }
  if (ok && !alone) ok = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
  const std::string why = ok ? std::string() : reason();
  if (!ok && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  if (!ok) {
    if (saving_)
      log_error("prefs: cannot write to " + path_ + " (" + why + "); the game goes on, and what it cannot write is kept in "
                "memory and written as soon as the file takes writes again");
    saving_ = false;
    return false;
  }
  if (!saving_) log_info("prefs: " + path_ + " takes writes again; wrote the " + std::to_string(unsaved_.size()) + " values kept in memory");
  saving_ = true;
  unsaved_.clear();
  erase_unsaved_ = false;
  written();
  return true;
}

}  // namespace unveil
