// The back-key focus stack as every member of the family keeps it.
#include <gtest/gtest.h>

#include "engine/core/input_state.h"
#include "engine/core/new_game.h"
#include "engine/core/world.h"
#include "platform/input.h"
#include "platform/scene.h"
#include "ui/androidEscapeBase.h"

namespace unveil::testing {
namespace {

/// A member that counts its back-key actions and may stand for another object.
class CountingMember : public Behaviour<CountingMember, androidEscapeBase> {
 public:
  int backs = 0;
  // Object whose stack entry this member uses; while unset, focus_entry() falls back to the
  // member's own object.
  Ref<Object> entry;

 protected:
  Object* focus_entry() override { return entry ? entry.get() : object(); }
  void on_back() override { ++backs; }
};

class FocusStackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_game_state();
  }
  // ar_focus is static, so the exact sizes asserted below hold only when a test starts with no
  // entries left over from the one before.
  void TearDown() override { World::get().reset(); }
  CountingMember* member(const char* name, Object* entry = nullptr) {
    Object* o = create_object(name);
    auto* m = o->add_component<CountingMember>();
    // add_component enables the member at once and pushes its own object. Disabling removes that
    // entry, and enabling again pushes the chosen one; setting entry alone would leave the stack
    // unchanged.
    if (entry) {
      m->set_enabled(false);
      m->entry = entry;
      m->set_enabled(true);
    }
    return m;
  }
  void press_back() {
    // The key is only queued here; the frame that follows delivers it.
    input::queue_key_down(kKeyBack);
    World::get().frame(1.0f / 60);
  }
};

TEST_F(FocusStackTest, EntriesFollowTheOrderOfOpeningAndOnlyTheTopActs) {
  CountingMember* main = member("main");
  CountingMember* popup = member("popup");
  ASSERT_EQ(androidEscapeBase::ar_focus.size(), 2u);
  EXPECT_EQ(androidEscapeBase::ar_focus.back().get(), popup->object());
  press_back();
  EXPECT_EQ(popup->backs, 1);
  EXPECT_EQ(main->backs, 0);

  popup->object()->set_active(false);
  ASSERT_EQ(androidEscapeBase::ar_focus.size(), 1u);
  press_back();
  EXPECT_EQ(main->backs, 1);
}

TEST_F(FocusStackTest, ASharedEntryStandsTwiceAndClosingRemovesTheEarliest) {
  Object* dialog = create_object("quit");
  CountingMember* screen = member("main", dialog);  // stands for the dialog, not itself
  Object* other = create_object("other");
  // Pushed by hand, with no member behind it, to separate the two dialog entries. The stack
  // becomes dialog, other, dialog, which makes it visible which duplicate a removal takes.
  androidEscapeBase::ar_focus.push_back(other);
  CountingMember* on_dialog = dialog->add_component<CountingMember>();
  ASSERT_EQ(androidEscapeBase::ar_focus.size(), 3u);
  EXPECT_EQ(androidEscapeBase::ar_focus[0].get(), dialog);
  EXPECT_EQ(androidEscapeBase::ar_focus[2].get(), dialog);

  on_dialog->set_enabled(false);
  ASSERT_EQ(androidEscapeBase::ar_focus.size(), 2u);
  EXPECT_EQ(androidEscapeBase::ar_focus[0].get(), other);  // the first occurrence went
  EXPECT_EQ(androidEscapeBase::ar_focus[1].get(), dialog);
  press_back();
  // The screen still acts because the remaining top entry is the dialog it stands for, although
  // its own push was at index 0.
  EXPECT_EQ(screen->backs, 1);
}

}  // namespace
}  // namespace unveil::testing
