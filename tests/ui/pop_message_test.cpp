// The message pop-up on the real layout: its one- and two-button forms and its handlers.
#include "engine/core/input_state.h"
#include "ui/pop_message.h"
#include "ui/ui_fixture.h"

namespace unveil::testing {
namespace {

class PopMessageTest : public ScreensTest {
 protected:
  // The pop-up is looked up only after load(), which brings up the scene holding it. The fatal
  // assert keeps a test body from running with a null pm.
  void SetUp() override {
    ScreensTest::SetUp();
    load();
    pm = pop_message::instance;
    ASSERT_NE(pm, nullptr);
  }
  // False as well while a parent is off, so it answers whether the button can be seen, not just
  // whether its own flag is set.
  bool button_shown(int i) { return pm->ar_bt[i]->active_in_hierarchy(); }
  std::string label(int i) { return pm->ar_tx_bt[i]->get_text(); }
  pop_message* pm = nullptr;
};

TEST_F(PopMessageTest, StartsClosedAndOpensInOneAndTwoButtonForms) {
  EXPECT_FALSE(pm->pop->active_self());
  pop_message::open("No network");
  EXPECT_TRUE(pm->pop->active_in_hierarchy());
  EXPECT_EQ(pm->tx->get_text(), "No network");
  EXPECT_TRUE(button_shown(0));
  EXPECT_FALSE(button_shown(1));
  EXPECT_EQ(label(0), "OK") << "the text of the code \"ok\"";

  pop_message::open("Sure?", "Yes", "No");
  EXPECT_TRUE(button_shown(1));
  EXPECT_EQ(label(0), "Yes");
  EXPECT_EQ(label(1), "No");

  pop_message::open("Done", "Fine");
  EXPECT_FALSE(button_shown(1)) << "one label after two hides the second button again";
  EXPECT_EQ(label(0), "Fine");
  EXPECT_EQ(pm->tx->get_text(), "Done");
}

TEST_F(PopMessageTest, AHandlerIsToldOnceAFrameLaterAndOnlyForItsOpening) {
  std::vector<int> told;
  pop_message::open("Sure?", "Yes", "No");
  pop_message::OnButton.add([&](int n) { told.push_back(n); });
  // Press and release are queued a frame apart, on the same spot, so the second button gets a
  // whole click. The handler is then told that button's index, 1.
  input::queue_pointer_down(0, centre(pm->ar_bt[1]));
  run_frames(1);
  input::queue_pointer_up(0, centre(pm->ar_bt[1]));
  World::get().frame(kFrame);  // the press's frame: hidden at once, told at its end
  EXPECT_FALSE(pm->pop->active_self());
  EXPECT_TRUE(pop_message::OnButton.empty());
  EXPECT_EQ(told, std::vector<int>{1});
  run_frames(5);
  EXPECT_EQ(told, std::vector<int>{1}) << "once";

  pop_message::open("Again");
  run_frames(1);
  tap(pm->ar_bt[0]);
  EXPECT_FALSE(pm->pop->active_self());
  run_frames(2);
  // The second press was on button 0, so a handler kept from the first opening would have made
  // this {1, 0}.
  EXPECT_EQ(told, std::vector<int>{1}) << "not told for a later opening it was not added to";
}

TEST_F(PopMessageTest, TheHandlerRunsAfterThePressNotDuringIt) {
  int calls = 0;
  pop_message::open("Sure?", "Yes", "No");
  pop_message::OnButton.add([&](int) { ++calls; });
  // Called directly, with no frame run, so the next checks see the state between the press and the
  // deferred call.
  pop_message::OnClick(0);
  EXPECT_EQ(calls, 0) << "the press only closes";
  EXPECT_FALSE(pm->pop->active_self());
  run_frames(1);
  EXPECT_EQ(calls, 1);
}

TEST_F(PopMessageTest, CloseDropsTheHandlersUncalledAndAPressWithoutHandlersOnlyCloses) {
  int calls = 0;
  pop_message::open("Sure?", "Yes", "No");
  pop_message::OnButton.add([&](int) { ++calls; });
  pop_message::close();
  EXPECT_FALSE(pm->pop->active_self());
  // Frames are run because handlers are told late: a call merely delayed by close() would show up
  // here.
  run_frames(2);
  EXPECT_EQ(calls, 0);

  pop_message::open("Hello");
  run_frames(1);  // seen before it is pressed
  tap(pm->ar_bt[0]);
  EXPECT_FALSE(pm->pop->active_self());
  EXPECT_EQ(calls, 0);
}

}  // namespace
}  // namespace unveil::testing
