// The screen registry: paths resolve child by child from the registry's node; opening and closing
// switch only the screen's own flag, synchronously.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scene.h"
#include "ui/ui_manager.h"

namespace unveil::testing {
namespace {

// One journal shared by the probes and the tests, in the order the callbacks ran. It outlives each
// test, so SetUp clears it.
std::vector<std::string>& screen_journal() {
  static std::vector<std::string> j;
  return j;
}

// Stands in for a real screen: it writes its object's name and the event to the journal, so a test
// can check which screens were switched or messaged, and in what order.
class ScreenProbe : public Behaviour<ScreenProbe> {
 public:
  void on_enable() override { screen_journal().push_back(object()->name() + ".enable"); }
  void on_disable() override { screen_journal().push_back(object()->name() + ".disable"); }
  bool on_message(std::string_view n) override {
    if (n != "ping") return false;
    screen_journal().push_back(object()->name() + ".ping");
    return true;
  }
};

class UiManagerTest : public ::testing::Test {
 protected:
  // Builds the registry's node with main, game and clear under it, and over and unpause under
  // game. The log sink is set before the registry exists, so errors holds whatever is logged from
  // then on.
  void SetUp() override {
    World::get().reset();
    screen_journal().clear();
    set_log_quiet(true);
    set_log_sink([this](LogLevel, std::string_view l) { errors.emplace_back(l); });
    root = create_object("ui");
    root->add_component<ui_manager>();
    for (const char* n : {"main", "game", "clear"}) screen(n, root);
    over = screen("over", root->find_child("game"));
    // The one screen whose own flag starts set. It stays unseen while game is closed and comes up
    // with it, without being opened by path.
    screen("unpause", root->find_child("game"))->set_active(true);
    // Making and switching the screens can itself write to the journal; the tests count only what
    // they cause.
    screen_journal().clear();
  }
  // The sink captures this, so it must be removed before the fixture goes. The world is reset
  // first, while the sink can still take what that logs.
  void TearDown() override {
    World::get().reset();
    set_log_sink({});
    set_log_quiet(false);
  }
  Object* screen(const char* name, Object* parent) {
    Object* o = create_object(name, parent);
    o->add_component<ScreenProbe>();
    o->set_active(false);
    return o;
  }
  Object* root = nullptr;
  Object* over = nullptr;
  std::vector<std::string> errors;
};

TEST_F(UiManagerTest, TheRegistryRootsPathsAtItsOwnNode) {
  EXPECT_EQ(ui_manager::instance, root->get_component<ui_manager>());
  EXPECT_EQ(ui_manager::box_ui.get(), root);
  EXPECT_EQ(ui_manager::getGbj("game/over"), over);
  EXPECT_EQ(ui_manager::getGbj("main"), root->find_child("main"));
}

TEST_F(UiManagerTest, AChildScreenOpenedUnderAClosedOneWaitsForItsParent) {
  ui_manager::open("game/over");
  EXPECT_TRUE(over->active_self());
  // isOpen needs the parents on too: over has its own flag set, but game is still off.
  EXPECT_FALSE(ui_manager::isOpen("game/over"));
  EXPECT_TRUE(screen_journal().empty());
  ui_manager::open("game");
  EXPECT_TRUE(ui_manager::isOpen("game/over"));
  // The parent is enabled first, then its children in the order they were made: over before
  // unpause.
  EXPECT_EQ(screen_journal(), (std::vector<std::string>{"game.enable", "over.enable", "unpause.enable"}));
}

TEST_F(UiManagerTest, ClosingAParentLeavesTheChildsOwnFlagSet) {
  ui_manager::open("game");
  ui_manager::open("game/over");
  ui_manager::close("game");
  EXPECT_TRUE(over->active_self());
  EXPECT_FALSE(ui_manager::isOpen("game/over"));
  screen_journal().clear();
  ui_manager::open("game");
  // Nobody opened over again: its flag outlasted the closing of game, so reopening the parent is
  // enough to show it.
  EXPECT_TRUE(ui_manager::isOpen("game/over"));
}

TEST_F(UiManagerTest, OpeningAnOpenScreenOrClosingAClosedOneRunsNothing) {
  ui_manager::open("main");
  screen_journal().clear();
  ui_manager::control("main", true);
  ui_manager::close("clear");
  EXPECT_TRUE(screen_journal().empty());
}

TEST_F(UiManagerTest, TheFirstOfTwoChildrenWithOneNameIsAddressed) {
  // SetUp already made a "main", so this one is the later sibling and the path never reaches it.
  Object* second = screen("main", root);
  ui_manager::open("main");
  EXPECT_TRUE(root->find_child("main")->active_self());
  EXPECT_NE(root->find_child("main"), second);
  EXPECT_FALSE(second->active_self());
}

struct BadPath {
  const char* path;
};
// Test names show the path, not the pointer's bytes (which change with every build).
void PrintTo(const BadPath& p, std::ostream* os) { *os << '"' << p.path << '"'; }
class UnresolvedPathTest : public UiManagerTest, public ::testing::WithParamInterface<BadPath> {};

TEST_P(UnresolvedPathTest, APathThatNamesNoChildIsLoggedAndChangesNothing) {
  ui_manager::open(GetParam().path);
  EXPECT_FALSE(ui_manager::isOpen(GetParam().path));
  EXPECT_EQ(ui_manager::getGbj(GetParam().path), nullptr);
  ui_manager::control_sendMessage(GetParam().path, "ping");
  for (const char* n : {"main", "game", "clear"}) EXPECT_FALSE(root->find_child(n)->active_self()) << n;
  EXPECT_FALSE(over->active_self());
  EXPECT_TRUE(screen_journal().empty());
  ASSERT_FALSE(errors.empty());
  // Only the first error is checked, the one from open(), and it must quote the path as it was
  // given.
  EXPECT_NE(errors[0].find(GetParam().path), std::string::npos) << errors[0];
}

// Names are matched exactly: case counts, and a doubled, leading or trailing slash is not skipped.
// "over" does exist, but under game, and a path starts at the registry's own children.
INSTANTIATE_TEST_SUITE_P(Paths, UnresolvedPathTest,
                         ::testing::Values(BadPath{"Main"}, BadPath{"game//over"}, BadPath{"/main"},
                                           BadPath{"game/over/"}, BadPath{"over"}, BadPath{""}));

TEST_F(UiManagerTest, MessagesGoToTheScreenOrItsWholeSubtree) {
  ui_manager::open("game");
  ui_manager::open("game/over");
  screen_journal().clear();
  ui_manager::control_sendMessage("game", "ping");
  EXPECT_EQ(screen_journal(), (std::vector<std::string>{"game.ping"}));
  screen_journal().clear();
  ui_manager::control_Broadcast("game", "ping");
  // Broadcast reaches the screen itself, then its children; sendMessage above stopped at the
  // screen. Both children are open here, over by path and unpause by its starting flag.
  EXPECT_EQ(screen_journal(), (std::vector<std::string>{"game.ping", "over.ping", "unpause.ping"}));
}

TEST_F(UiManagerTest, WithoutARegistryEveryCallIsLoggedAndReturns) {
  // The reset takes the registry with it and instance goes back to null, so the calls below must
  // cope with having none.
  World::get().reset();
  EXPECT_EQ(ui_manager::instance, nullptr);
  ui_manager::open("main");
  EXPECT_FALSE(ui_manager::isOpen("main"));
  EXPECT_FALSE(errors.empty());
}

}  // namespace
}  // namespace unveil::testing
