#pragma once
// The persistent preferences store: one value per key, an integer or a text.
#include <string>
#include <string_view>

namespace unveil {

/// Integers and texts by key. Every write is durable the moment the call returns.
/// A key holds one value of one kind: reading it as the other kind gives the fallback, and a write
/// of either kind replaces whatever the key held. Failures are logged; no call fails loudly.
class Prefs {
 public:
  virtual ~Prefs() = default;
  virtual int get_int(std::string_view key, int fallback = 0) = 0;
  virtual void set_int(std::string_view key, int value) = 0;
  virtual std::string get_string(std::string_view key, std::string_view fallback = {}) = 0;
  virtual void set_string(std::string_view key, std::string_view value) = 0;
  virtual bool has_key(std::string_view key) = 0;
  virtual void delete_all() = 0;
};

/// The installed store; an in-memory store until the program installs another.
Prefs& prefs();

}  // namespace unveil
