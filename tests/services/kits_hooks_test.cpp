// The game's texts and hooks that the program's kits install go with them: a later run's kits
// (or a test's own) start from the kit's bare texts.
#include "kits_fixture.h"

namespace unveil::testing {
namespace {

TEST_F(KitsTest, TheGamesTextsLeaveWithTheKits) {
  const std::string code = "gs_leaderboards";
  EXPECT_NE(sdk_ui::tr(code), code) << "the game's table answers while the kits are up";
  kits.reset();
  EXPECT_EQ(sdk_ui::tr(code), code) << "no texts of the last game's kits";
}

}  // namespace
}  // namespace unveil::testing
