#pragma once
// Preferences in an SQLite database, with a copy of every value in memory: reads never reach
// SQLite, and each change is one committed transaction (WAL, synchronous=NORMAL), so a value whose
// write has returned survives the process being killed.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <variant>

#include "platform/prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace unveil {

class SqlitePrefs final : public Prefs {
 public:
  /// Opens (creating the folder and the file if needed) the store at `path`. Nothing is written
  /// to an existing file before it has passed its checks:
  /// - a damaged store (not a database, failed integrity check, foreign schema) is logged and
  ///   renamed, exactly as it was found, to `<path>.corrupt-<UTC time>` with its -wal/-shm files,
  ///   and replaced by a fresh one;
  /// - a store that cannot be read or written (permissions, a read-only folder or file) is never
  ///   moved: its values, as far as they can be read, are kept in memory for this run, with one
  ///   message, and the file is left as it is (persistent() is false).
  /// Never returns null.
  static std::unique_ptr<SqlitePrefs> open(const std::string& path);
  ~SqlitePrefs() override;
  SqlitePrefs(const SqlitePrefs&) = delete;
  SqlitePrefs& operator=(const SqlitePrefs&) = delete;

  int get_int(std::string_view key, int fallback = 0) override;
  void set_int(std::string_view key, int value) override;
  std::string get_string(std::string_view key, std::string_view fallback = {}) override;
  void set_string(std::string_view key, std::string_view value) override;
  bool has_key(std::string_view key) override;
  void delete_all() override;

  /// False when the values live only in memory because the store at path() could not be used.
  bool persistent() const { return db_ != nullptr; }
  const std::string& path() const { return path_; }

 private:
  /// A stored value; `Unreadable` is a row of neither kind (or an integer beyond 32 bits): the key
  /// is present, and reads of either kind give the fallback.
  struct Unreadable {
    bool operator==(const Unreadable&) const = default;
  };
  using Value = std::variant<Unreadable, int, std::string>;
  using Values = std::map<std::string, Value, std::less<>>;
  struct Snapshot;

  SqlitePrefs() = default;
  static Snapshot read_file(const std::string& path, bool immutable);
  /// Opens the checked file for writing and proves a write lands; on failure returns the reason.
  bool connect(const std::string& file, bool create, std::string& why);
  void disconnect();
  bool write(std::string_view key, const Value& value);
  std::string reason() const;

  Values values_;
  std::set<std::string, std::less<>> failed_keys_;  // keys whose failed write was logged already
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_all_ = nullptr;
  std::string path_;
};

}  // namespace unveil
