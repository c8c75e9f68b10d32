#pragma once
// Opening one of the SQLite files the program keeps for the player (the preferences, the games
// kit's scores) by one set of rules, so no store loses a healthy file to a passing fault.
#include <string>
#include <vector>

struct sqlite3;

namespace unveil {

/// A table the program reads and writes: its columns of ours (a newer version may add more, which
/// are kept) and the primary key's columns in key order.
struct StoreTable {
  std::string name;
  std::vector<std::string> columns;
  std::vector<std::string> key;
};

struct StoreShape {
  std::string what;    ///< how the log lines name the store: "prefs", "games kit"
  std::string schema;  ///< makes every table that is missing (CREATE TABLE IF NOT EXISTS ...)
  std::vector<StoreTable> tables;
};

struct OpenedStore {
  sqlite3* db = nullptr;    ///< never null: the file itself, or a database in memory for this run
  bool persistent = false;  ///< db is the file, proven to take writes
};

/// Opens (creating the folder and the file if needed) the store at `path`. Nothing is written to an
/// existing file before it has passed its checks:
/// - damage (not a database, a failed integrity check, a file shorter than one page, a table of
///   ours without our columns or our key) copies every row a plain scan can still read, moves the
///   file aside exactly as it was found (with its -wal/-shm) to `<path>.corrupt-<UTC time>`, and
///   starts a new store holding the copied rows; one log line says what was kept and what was not;
/// - a file that cannot be read or written (permissions, a read-only folder or file, a lock held by
///   another program, a full disk, an I/O error) is never moved: the rows that can be read are kept
///   in a database in memory for this run, with one log line, and the file is left as it is;
/// - tables and columns a newer version added are left as they are.
OpenedStore open_store(const std::string& path, const StoreShape& shape);

/// SQLite's message for `db` (or for `rc` when there is no connection) with the OS reason.
std::string store_error(sqlite3* db, int rc);

}  // namespace unveil
