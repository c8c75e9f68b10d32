#pragma once
// Preferences kept in memory: the default store, and the one tests install.
#include <map>
#include <string>
#include <variant>

#include "platform/prefs.h"

namespace unveil {

class MemoryPrefs final : public Prefs {
 public:
  int get_int(std::string_view key, int fallback = 0) override;
  void set_int(std::string_view key, int value) override;
  std::string get_string(std::string_view key, std::string_view fallback = {}) override;
  void set_string(std::string_view key, std::string_view value) override;
  bool has_key(std::string_view key) override;
  void delete_all() override;

 private:
  std::map<std::string, std::variant<int, std::string>, std::less<>> values_;
};

}  // namespace unveil
