#pragma once
// Preferences in an SQLite database: one committed transaction per write (WAL, synchronous=NORMAL),
// so a value whose write has returned survives the process being killed.
#include <memory>
#include <string>

#include "platform/prefs.h"

struct sqlite3;
struct sqlite3_stmt;

namespace unveil {

class SqlitePrefs final : public Prefs {
 public:
  /// Opens (creating the folder and the file if needed) the store at `path`. A store that cannot
  /// be opened or fails its checks is logged, renamed to `<path>.corrupt-<UTC time>` with its
  /// -wal/-shm files, and replaced by a fresh one; if no store can be made on disk, the result
  /// keeps values in memory for this run (persistent() is false). Never returns null.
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

  /// False when the values live only in memory because no database could be made at path().
  bool persistent() const { return persistent_; }
  const std::string& path() const { return path_; }

 private:
  enum class Kind { integer = 0, text = 1 };
  struct Found {
    bool present = false;
    Kind kind = Kind::integer;
  };

  SqlitePrefs() = default;
  /// Opens `file` and makes it ready; on failure closes it again and returns SQLite's code and reason.
  int connect(const std::string& file, bool on_disk, std::string& reason);
  void disconnect();
  void use_memory();
  /// Runs the select for `key`; on a row the statement is left positioned on it (caller resets).
  Found find(std::string_view key);
  void write(std::string_view key, Kind kind, int int_value, std::string_view text_value);
  std::string reason() const;

  sqlite3* db_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_all_ = nullptr;
  std::string path_;
  bool persistent_ = false;
};

}  // namespace unveil
