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
  /// How changes reach the file. `each_write`: every change is its own committed transaction.
  /// `batched` (a browser's, where the page copies changed files whole to IndexedDB): changes stay
  /// in memory; save_changes() writes them, and only them, to a small file beside the store
  /// (`<path>-changes`), and checkpoint() commits them into the store and removes that file. Each
  /// change asks the page to save (Module.persistFiles); opening a store applies a changes file
  /// left beside it.
  enum class Saving { each_write, batched };
  static std::unique_ptr<SqlitePrefs> open(const std::string& path, Saving saving = Saving::each_write);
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
  /// Batched saving: the changes the store does not hold yet, written whole to the changes file
  /// (removed when there are none); and the same committed into the store, the file removed.
  bool save_changes();
  bool checkpoint();
  /// Asks for a save at once (a browser's page otherwise waits up to a quarter of a second).
  void save_now();
  /// The batched store the page saves through (the last one opened), or null.
  static SqlitePrefs* batched_store();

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
  void apply_changes();
  std::string changes_path() const { return path_ + "-changes"; }
  bool prepare();
  void disconnect();
  void write(std::string_view key, Value value);
  bool upsert(const std::string& key, const Value& value);
  std::string reason() const;

  Values values_;
  std::set<std::string, std::less<>> unsaved_;  // keys whose value in memory the file does not hold yet
  bool erase_unsaved_ = false;                  // an erasure the file has not taken yet
  bool saving_ = true;
  bool batched_ = false;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* erase_all_ = nullptr;
  std::string path_;
};

}  // namespace unveil
