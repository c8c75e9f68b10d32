/*
 * Checks which folder user_data_dir picks from an override and two environment variables, and the
 * file name prefs_path adds. The environment belongs to the whole process, so the fixture saves
 * both variables before a case changes them and puts them back afterwards.
 */
#include <cstdlib>
#include <ostream>
#include <string>

#include <gtest/gtest.h>

#include "engine/store/data_dir.h"

namespace unveil {
namespace {

struct DirCase {
  const char* override_dir;
  const char* xdg;   // null: unset
  const char* home;  // null: unset
  const char* expected;
};
void PrintTo(const DirCase& c, std::ostream* os) { *os << '"' << c.expected << '"'; }

class UserDataDir : public ::testing::TestWithParam<DirCase> {
 protected:
  void SetUp() override {
    save("XDG_DATA_HOME", xdg_);
    save("HOME", home_);
  }
  void TearDown() override {
    restore("XDG_DATA_HOME", xdg_);
    restore("HOME", home_);
  }
  // Null removes the variable, which differs from setting it to an empty text; the 1 makes setenv
  // replace an existing value.
  static void set(const char* name, const char* v) { v ? setenv(name, v, 1) : unsetenv(name); }

 private:
  struct Saved {
    bool had = false;
    std::string value;
  };
  static void save(const char* name, Saved& s) {
    // The text is copied into Saved because a later setenv may invalidate the pointer getenv
    // returned.
    const char* v = std::getenv(name);
    s = {v != nullptr, v ? v : ""};
  }
  static void restore(const char* name, const Saved& s) { set(name, s.had ? s.value.c_str() : nullptr); }
  Saved xdg_, home_;
};

TEST_P(UserDataDir, FollowsOverrideThenXdgThenHome) {
  const DirCase& c = GetParam();
  set("XDG_DATA_HOME", c.xdg);
  set("HOME", c.home);
  EXPECT_EQ(user_data_dir(c.override_dir), c.expected);
}

// An override is used as it stands, while the other two sources get a subfolder. An XDG value that
// is unset, empty or relative falls through to HOME.
INSTANTIATE_TEST_SUITE_P(Cases, UserDataDir,
                         ::testing::Values(DirCase{"/tmp/mine", "/x", "/h", "/tmp/mine"},
                                           DirCase{"", "/x/data", "/h", "/x/data/unveil"},
                                           DirCase{"", nullptr, "/home/p", "/home/p/.local/share/unveil"},
                                           DirCase{"", "", "/home/p", "/home/p/.local/share/unveil"},
                                           DirCase{"", "relative", "/home/p", "/home/p/.local/share/unveil"}));

TEST(PrefsPath, IsPrefsDbInTheFolder) { EXPECT_EQ(prefs_path("/d/unveil"), "/d/unveil/prefs.db"); }

}  // namespace
}  // namespace unveil
