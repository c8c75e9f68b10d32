#pragma once
// Preferences in an SQLite database, with a copy of every value in memory: reads never reach
// SQLite, and each change is one committed transaction (WAL, synchronous=NORMAL), so a value whose
// write has returned survives the process being killed. A write the file refuses (a full disk)
// still changes the copy in memory, so the game goes on; it is written with the next write that
// lands, or by retry().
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
  /// Opens the store at `path` by the rules of open_store (engine/store/store_file.h): a damaged
  /// store is moved aside and a new one starts from the rows that could be read; a store that
  /// cannot be read or written is never moved, and its values, as far as they can be read, are
  /// kept in memory for this run (persistent() is false). A value of a kind this version does not
  /// know is kept in the file as it is (reads give the fallback), and logged once.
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
  /// False while the file holds older values than memory (its last write failed).
  bool saving() const { return saving_; }
  /// Writes what the file has not taken yet; true when it holds everything in memory.
  bool retry();

 private:
  /// A stored value; `Unreadable` is a row of neither kind (or an integer beyond 32 bits): the key
  /// is present, and reads of either kind give the fallback.
  struct Unreadable {
    bool operator==(const Unreadable&) const = default;
  };
  using Value = std::variant<Unreadable, int, std::string>;
  using Values = std::map<std::string, Value, std::less<>>;

  SqlitePrefs() = default;
  void read_values(sqlite3* db);
  bool prepare();
  void disconnect();
  void write(std::string_view key, Value value);
  bool upsert(const std::string& key, const Value& value);
  std::string reason() const;

  Values values_;
  std::set<std::string, std::less<>> unsaved_;  // keys whose value in memory the file does not hold yet
  bool erase_unsaved_ = false;                  // an erasure the file has not taken yet
  bool saving_ = true;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_all_ = nullptr;
  std::string path_;
};

}  // namespace unveil
