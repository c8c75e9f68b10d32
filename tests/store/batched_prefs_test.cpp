// Batched saving (a browser's): changes go to a small file of their own until a checkpoint puts
// them into the store. Whatever a save wrote survives a kill; a cut changes file leaves the store's
// own values.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/store/sqlite_prefs.h"
#include "platform/log.h"

namespace unveil {
namespace {
namespace fs = std::filesystem;
using Saving = SqlitePrefs::Saving;

class BatchedPrefs : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "unveil-batched-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
    path_ = (dir_ / "prefs.db").string();
    set_log_quiet(true);
  }
  void TearDown() override {
    set_log_quiet(false);
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  /// Runs `play` on a batched store in a child that is then killed, as a browser tab is.
  void play_and_kill(const std::function<void(SqlitePrefs&)>& play) {
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      auto p = SqlitePrefs::open(path_, Saving::batched);
      play(*p);
      kill(getpid(), SIGKILL);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
  }
  fs::path dir_;
  std::string path_;
};

TEST_F(BatchedPrefs, WhatASaveWroteSurvivesAKillAndWhatCameAfterIsTheOnlyLoss) {
  {
    auto p = SqlitePrefs::open(path_);
    p->set_int("bestStage", 4);
    p->set_string("statue1", "0,0");
  }
  play_and_kill([](SqlitePrefs& p) {
    p.set_int("bestScore", 10);
    p.save_changes();  // a quick save
    p.set_int("bestScore", 20);
    p.set_int("bestStage", 5);
    p.set_string("statue1", "1,0,1");
    p.save_changes();
    p.set_int("bestScore", 21);  // after the last save: lost with the kill
  });
  EXPECT_TRUE(fs::exists(path_ + "-changes")) << "the store itself was not written";
  {
    auto p = SqlitePrefs::open(path_);
    EXPECT_EQ(p->get_int("bestScore"), 20);
    EXPECT_EQ(p->get_int("bestStage"), 5);
    EXPECT_EQ(p->get_string("statue1"), "1,0,1");
  }
  EXPECT_FALSE(fs::exists(path_ + "-changes")) << "applied and committed at the open";
  EXPECT_EQ(SqlitePrefs::open(path_)->get_int("bestScore"), 20);

  // A checkpoint puts the changes into the store; an erasure saved as a change erases.
  play_and_kill([](SqlitePrefs& p) {
    p.set_int("bestScore", 30);
    p.checkpoint();
  });
  EXPECT_FALSE(fs::exists(path_ + "-changes"));
  EXPECT_EQ(SqlitePrefs::open(path_)->get_int("bestScore"), 30);
  play_and_kill([](SqlitePrefs& p) {
    p.delete_all();
    p.set_int("wasRate", 1);
    p.save_changes();
  });
  auto p = SqlitePrefs::open(path_);
  EXPECT_FALSE(p->has_key("bestScore"));
  EXPECT_FALSE(p->has_key("statue1"));
  EXPECT_EQ(p->get_int("wasRate"), 1);
}

TEST_F(BatchedPrefs, AChangesFileCutShortLeavesTheStoresOwnValues) {
  {
    auto p = SqlitePrefs::open(path_);
    p->set_int("bestScore", 7);
  }
  play_and_kill([](SqlitePrefs& p) {
    p.set_int("bestScore", 8);
    p.set_string("lang", "a text long enough to be cut");
    p.save_changes();
  });
  const auto size = fs::file_size(path_ + "-changes");
  for (uintmax_t cut : {size - 1, size / 2, uintmax_t{3}}) {
    fs::copy_file(path_ + "-changes", path_ + "-changes.whole", fs::copy_options::overwrite_existing);
    fs::resize_file(path_ + "-changes", cut);
    std::vector<std::string> log;
    set_log_sink([&](LogLevel, std::string_view l) { log.emplace_back(l); });
    EXPECT_EQ(SqlitePrefs::open(path_)->get_int("bestScore"), 7) << cut;
    set_log_sink({});
    ASSERT_EQ(log.size(), 1u) << cut;
    EXPECT_NE(log[0].find("cut short"), std::string::npos) << log[0];
    fs::rename(path_ + "-changes.whole", path_ + "-changes");
  }
  EXPECT_EQ(SqlitePrefs::open(path_)->get_int("bestScore"), 8) << "the whole file applies";
}

}  // namespace
}  // namespace unveil
