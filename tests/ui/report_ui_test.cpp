// --report's list of open screens follows the game through its states.
#include "app/report_ui.h"
#include "ui/pop_message.h"
#include "ui/ui_fixture.h"

namespace unveil::testing {
namespace {

class ReportUiTest : public ScreensTest {};

TEST_F(ReportUiTest, ListsTheOpenScreensInDrawingOrder) {
  load();
  EXPECT_EQ(open_screens_json(), "[\"main\"]");
  tap(control("main", "bt_statue"));
  EXPECT_EQ(open_screens_json(), "[\"main\", \"collection\"]");
  back();
  EXPECT_EQ(open_screens_json(), "[\"main\"]");
  tap_at(open_field());
  // The tap on the field starts play, so "main" leaves the list; a nested screen follows its
  // parent under its full path.
  EXPECT_EQ(open_screens_json(), "[\"game\", \"game/unpause\"]");
  g().st_play(game::en_play::over);
  pop_message::open("Hello");
  // The pop-up comes last, being drawn over the game, and "game/unpause" has given way to
  // "game/over".
  EXPECT_EQ(open_screens_json(), "[\"game\", \"game/over\", \"pop_message/pop\"]");
}

}  // namespace
}  // namespace unveil::testing
