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
#include <fstream>
#include <iterator>
#include <limits>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/store/store_file.h"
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

// In a browser the files live in the page's memory until the page copies them to IndexedDB: ask
// for that after every change (`now`: without waiting for the next quarter of a second).
void written(bool now) {
#if defined(__EMSCRIPTEN__)
  EM_ASM({ if (Module.persistFiles) Module.persistFiles($0); }, now ? 1 : 0);
#else
  (void)now;
#endif
}

SqlitePrefs* g_batched = nullptr;

// The changes file: "UVCH1", an erase-all flag byte, a count, the records (kind byte 0 integer /
// 1 text, key length, key, then an int32 or a text length and text; numbers little-endian), "END".
constexpr std::string_view kChangesMagic = "UVCH1", kChangesEnd = "END";

void put_u32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
bool get_u32(std::string_view& in, uint32_t& v) {
  if (in.size() < 4) return false;
  v = 0;
  for (int i = 0; i < 4; ++i) v |= static_cast<uint32_t>(static_cast<unsigned char>(in[i])) << (8 * i);
  in.remove_prefix(4);
  return true;
}
bool get_bytes(std::string_view& in, uint32_t n, std::string& out) {
  if (in.size() < n) return false;
  out.assign(in.data(), n);
  in.remove_prefix(n);
  return true;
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

std::unique_ptr<SqlitePrefs> SqlitePrefs::open(const std::string& path, Saving saving) {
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
  store->apply_changes();
  if (saving == Saving::batched && store->db_) {
    store->batched_ = true;
    g_batched = store.get();
  }
  return store;
}

SqlitePrefs* SqlitePrefs::batched_store() { return g_batched; }

// The changes a batched run saved after its last checkpoint, committed into the store now. A file
// that does not read to its end is a save cut short, and the store's own values stand.
void SqlitePrefs::apply_changes() {
  const std::string file = changes_path();
  std::error_code ec;
  if (!fs::exists(file, ec)) return;
  std::ifstream in(file, std::ios::binary);
  const std::string bytes{std::istreambuf_iterator<char>(in), {}};
  std::string_view rest = bytes;
  bool ok = rest.substr(0, kChangesMagic.size()) == kChangesMagic && rest.size() > kChangesMagic.size();
  bool erase = false;
  uint32_t count = 0;
  std::vector<std::pair<std::string, Value>> changes;
  if (ok) {
    rest.remove_prefix(kChangesMagic.size());
    erase = rest.front() != 0;
    rest.remove_prefix(1);
    ok = get_u32(rest, count);
  }
  for (uint32_t i = 0; ok && i < count; ++i) {
    uint32_t n = 0;
    std::string key, text;
    ok = !rest.empty();
    if (!ok) break;
    const char kind = rest.front();
    rest.remove_prefix(1);
    ok = get_u32(rest, n) && get_bytes(rest, n, key);
    if (ok && kind == kKindInteger) {
      ok = get_u32(rest, n);
      changes.emplace_back(std::move(key), Value(static_cast<int>(static_cast<int32_t>(n))));
    } else if (ok && kind == kKindText) {
      ok = get_u32(rest, n) && get_bytes(rest, n, text);
      changes.emplace_back(std::move(key), Value(std::move(text)));
    } else {
      ok = false;
    }
  }
  if (!ok || rest != kChangesEnd) {
    log_error("prefs: the changes saved beside " + path_ + " are cut short; the store's own values stand");
    fs::remove(file, ec);
    return;
  }
  if (erase) {
    values_.clear();
    unsaved_.clear();
    erase_unsaved_ = true;
  }
  for (auto& [key, value] : changes) {
    unsaved_.insert(key);
    values_.insert_or_assign(key, std::move(value));
  }
  if (db_ && retry()) fs::remove(file, ec);
}

bool SqlitePrefs::save_changes() {
  const std::string file = changes_path();
  std::error_code ec;
  if (unsaved_.empty() && !erase_unsaved_) {
    fs::remove(file, ec);
    return true;
  }
  std::string out(kChangesMagic);
  out.push_back(erase_unsaved_ ? 1 : 0);
  std::vector<std::pair<const std::string*, const Value*>> records;
  for (const std::string& key : unsaved_)
    if (auto v = values_.find(key); v != values_.end() && !std::holds_alternative<Unreadable>(v->second))
      records.emplace_back(&v->first, &v->second);
  put_u32(out, static_cast<uint32_t>(records.size()));
  for (auto [key, value] : records) {
    const int* n = std::get_if<int>(value);
    out.push_back(static_cast<char>(n ? kKindInteger : kKindText));
    put_u32(out, static_cast<uint32_t>(key->size()));
    out += *key;
    if (n) {
      put_u32(out, static_cast<uint32_t>(*n));
    } else {
      const std::string& text = std::get<std::string>(*value);
      put_u32(out, static_cast<uint32_t>(text.size()));
      out += text;
    }
  }
  out += kChangesEnd;
  // Written beside, then renamed over: a file is either the old changes or the new.
  const std::string part = file + ".part";
  {
    std::ofstream f(part, std::ios::binary | std::ios::trunc);
    f.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!f.flush()) {
      log_error("prefs: cannot write the changes beside " + path_);
      return false;
    }
  }
  fs::rename(part, file, ec);
  return !ec;
}

bool SqlitePrefs::checkpoint() {
  if (!retry()) return save_changes();
  std::error_code ec;
  fs::remove(changes_path(), ec);
  return true;
}

void SqlitePrefs::save_now() {
  if (batched_) written(true);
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

SqlitePrefs::~SqlitePrefs() {
  if (g_batched == this) g_batched = nullptr;
  // A session that wrote nothing leaves only the opening probe to checkpoint: no need to sync it.
  if (db_ && sqlite3_total_changes(db_) == 0) sqlite3_exec(db_, "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
  disconnect();
}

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
  if (batched_) written(false);
  else retry();
}

void SqlitePrefs::delete_all() {
  values_.clear();
  if (!db_) return;
  unsaved_.clear();
  erase_unsaved_ = true;
  if (batched_) written(true);
  else retry();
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
  auto attempt = [&] {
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
    return ok;
  };
  bool ok = attempt();
  std::string why = ok ? std::string() : reason();
  if (!ok && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  // A full disk may have room enough once the WAL is moved into the file and cut back: the WAL
  // cannot grow to the size that would move it by itself.
  if (!ok && (sqlite3_extended_errcode(db_) & 0xff) == SQLITE_FULL &&
      sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr) == SQLITE_OK) {
    ok = attempt();
    if (!ok) why = reason();
    if (!ok && !sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  }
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
  if (!batched_) written(false);
  return true;
}

}  // namespace unveil

#if defined(__EMSCRIPTEN__)
extern "C" {
// The page's saves: a quick one takes the changes file alone, a full one the store itself.
EMSCRIPTEN_KEEPALIVE int unveil_prefs_save_changes() {
  unveil::SqlitePrefs* s = unveil::SqlitePrefs::batched_store();
  return s && s->save_changes() ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE const char* unveil_prefs_changes_path() {
  static std::string path;
  unveil::SqlitePrefs* s = unveil::SqlitePrefs::batched_store();
  path = s ? s->path() + "-changes" : std::string();
  return path.c_str();
}
EMSCRIPTEN_KEEPALIVE int unveil_prefs_checkpoint() {
  unveil::SqlitePrefs* s = unveil::SqlitePrefs::batched_store();
  return s && s->checkpoint() ? 1 : 0;
}
}
#endif
