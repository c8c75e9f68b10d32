/*
 * Stores best scores, achievements and the last player's name in SQLite, with the comparing and
 * sorting done by SQL rather than in C++. The constructor picks an in-memory database or a file,
 * and from then on the methods share that one connection. A method prepares a statement, binds its
 * values, steps it and lets the wrapper finalise it on return. When a statement cannot be
 * prepared, which includes having no connection, the caller gets a neutral answer such as nothing,
 * zero, false or an empty list.
 */
#include "engine/sdk/leaderboard_db.h"

#include <sqlite3.h>

#include "engine/store/store_file.h"
#include "platform/log.h"

namespace unveil {
namespace {
// The two-column primary keys are more than an index: the upsert in submit and the ignored
// duplicate in unlock both depend on them to recognise an existing row.
constexpr const char* kSchema =
    "CREATE TABLE IF NOT EXISTS scores (player TEXT NOT NULL, board TEXT NOT NULL, best INTEGER NOT NULL,"
    " PRIMARY KEY (player, board));"
    "CREATE TABLE IF NOT EXISTS kit (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
    "CREATE TABLE IF NOT EXISTS achievements (player TEXT NOT NULL, id TEXT NOT NULL, PRIMARY KEY (player, id));";

// Parameter numbers start at 1. A view with a null data pointer is bound as "" because SQLite
// would take a null pointer as NULL, which the NOT NULL columns refuse. SQLITE_TRANSIENT makes
// SQLite copy the bytes, so the view need not outlive the call.
void bind(sqlite3_stmt* st, int i, std::string_view s) {
  sqlite3_bind_text(st, i, s.data() ? s.data() : "", static_cast<int>(s.size()), SQLITE_TRANSIENT);
}

/// A prepared statement that finalises itself.
struct Stmt {
  sqlite3_stmt* st = nullptr;
  Stmt(sqlite3* db, const char* sql) {
    // A failed prepare leaves st null, which is what the bool conversion reports and what
    // sqlite3_finalize accepts as a no-op.
    if (db) sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
  }
  ~Stmt() { sqlite3_finalize(st); }
  explicit operator bool() const { return st != nullptr; }
};

const StoreShape kShape{"games kit", kSchema,
                        {{"scores", {"player", "board", "best"}, {"player", "board"}}, {"kit", {"key", "value"}, {"key"}}}};
}  // namespace

LeaderboardDb::LeaderboardDb(const std::string& path) {
  if (path.empty()) {
    // persistent_ keeps its false default on this path, since nothing outlives the connection.
    sqlite3_open(":memory:", &db_);
    sqlite3_exec(db_, kSchema, nullptr, nullptr, nullptr);
    return;
  }
  // The preferences' rules: damage moved aside with what could be read kept, and a file that
  // cannot be used (permissions, a lock, a full disk) left alone and read into memory.
  OpenedStore opened = open_store(path, kShape);
  db_ = opened.db;
  persistent_ = opened.persistent;
}

LeaderboardDb::~LeaderboardDb() { sqlite3_close(db_); }

void LeaderboardDb::submit(std::string_view player, std::string_view board, int64_t score) {
  // In the update, best is the stored value and excluded.best the offered one. With 120 stored,
  // submitting 90 leaves 120 and submitting 150 writes 150.
  Stmt st(db_,
          "INSERT INTO scores (player, board, best) VALUES (?1, ?2, ?3)"
          " ON CONFLICT (player, board) DO UPDATE SET best = max(best, excluded.best)");
  if (!st) return;
  bind(st.st, 1, player);
  bind(st.st, 2, board);
  sqlite3_bind_int64(st.st, 3, score);
  if (sqlite3_step(st.st) != SQLITE_DONE) log_error("games kit: a score was not kept: " + store_error(db_, SQLITE_OK));
}

std::optional<int64_t> LeaderboardDb::best(std::string_view player, std::string_view board) const {
  Stmt st(db_, "SELECT best FROM scores WHERE player = ?1 AND board = ?2");
  if (!st) return std::nullopt;
  bind(st.st, 1, player);
  bind(st.st, 2, board);
  // No row means no score yet, which callers can tell apart from a stored score of 0.
  if (sqlite3_step(st.st) != SQLITE_ROW) return std::nullopt;
  return sqlite3_column_int64(st.st, 0);
}

std::vector<LeaderboardDb::Standing> LeaderboardDb::standings(std::string_view board) const {
  std::vector<Standing> out;
  Stmt st(db_, "SELECT player, best FROM scores WHERE board = ?1 ORDER BY best DESC, player ASC");
  if (!st) return out;
  bind(st.st, 1, board);
  while (sqlite3_step(st.st) == SQLITE_ROW) {
    const unsigned char* p = sqlite3_column_text(st.st, 0);
    // The column text belongs to SQLite and is valid only until the next step, so it is copied
    // into the Standing here.
    out.push_back({p ? reinterpret_cast<const char*>(p) : "", sqlite3_column_int64(st.st, 1)});
  }
  return out;
}

// Counts strictly higher bests, so equal scores share a rank: 300, 200, 200, 100 rank as 1, 2, 2,
// 4. A player's position in standings can therefore differ from the rank, because ties are listed
// there by name.
int LeaderboardDb::rank(std::string_view player, std::string_view board) const {
  auto mine = best(player, board);
  if (!mine) return 0;
  Stmt st(db_, "SELECT count(*) FROM scores WHERE board = ?1 AND best > ?2");
  if (!st) return 0;
  bind(st.st, 1, board);
  sqlite3_bind_int64(st.st, 2, *mine);
  return sqlite3_step(st.st) == SQLITE_ROW ? 1 + sqlite3_column_int(st.st, 0) : 0;
}

bool LeaderboardDb::unlock(std::string_view player, std::string_view id) {
  Stmt st(db_, "INSERT OR IGNORE INTO achievements (player, id) VALUES (?1, ?2)");
  if (!st) return false;
  bind(st.st, 1, player);
  bind(st.st, 2, id);
  if (sqlite3_step(st.st) != SQLITE_DONE) {
    log_error(std::string("games kit: an achievement was not kept: ") + sqlite3_errmsg(db_));
    return false;
  }
  // An ignored duplicate also ends in SQLITE_DONE; the change count tells them apart, 1 for a new
  // row and 0 for a repeat. It must be read before another write on this connection.
  return sqlite3_changes(db_) > 0;
}

bool LeaderboardDb::unlocked(std::string_view player, std::string_view id) const {
  Stmt st(db_, "SELECT 1 FROM achievements WHERE player = ?1 AND id = ?2");
  if (!st) return false;
  bind(st.st, 1, player);
  bind(st.st, 2, id);
  return sqlite3_step(st.st) == SQLITE_ROW;
}

// An empty result stands both for no stored name and for a stored empty one.
std::string LeaderboardDb::last_player() const {
  Stmt st(db_, "SELECT value FROM kit WHERE key = 'last_player'");
  if (!st || sqlite3_step(st.st) != SQLITE_ROW) return {};
  const unsigned char* t = sqlite3_column_text(st.st, 0);
  return t ? reinterpret_cast<const char*>(t) : "";
}

void LeaderboardDb::set_last_player(std::string_view player) {
  Stmt st(db_, "INSERT INTO kit (key, value) VALUES ('last_player', ?1) ON CONFLICT (key) DO UPDATE SET value = excluded.value");
  if (!st) return;
  bind(st.st, 1, player);
  sqlite3_step(st.st);
}

}  // namespace unveil
