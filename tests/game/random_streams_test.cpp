// What is only shown draws from a stream of its own: opening the collection between stages (its
// veils and colours are drawn at every opening) leaves a seeded run's towers as they were.
#include <vector>

#include "collection/ui_statue.h"
#include "ui/ui_fixture.h"

namespace unveil::testing {
namespace {

class RandomStreamsTest : public ScreensTest {
 protected:
  /// What the rules drew for the current tower: statue, variant, widths and the trap layout.
  struct Tower {
    int statue, variant;
    std::vector<float> widths;
    std::vector<box::en_type> types;
    bool operator==(const Tower&) const = default;
  };
  Tower tower_now() { return {tower().statueNum, tower().texNum, tower().ar_width, tower().ar_boxType}; }

  void open_and_close_collection() {
    tap(control("main", "bt_statue"));
    run_frames(3);
    ASSERT_TRUE(ui_manager::isOpen("collection"));
    ASSERT_GT(ui_statue::instance->tr_3d->child_count(), 0u) << "the veiled statues were built";
    back();
    run_frames(1);
    ASSERT_FALSE(ui_manager::isOpen("collection"));
  }

  /// The towers of the first four stages, the collection opened on each main screen or not.
  std::vector<Tower> play_stages(bool open_collection) {
    load(11);
    std::vector<Tower> towers;
    for (int stage = 0; stage < 4; ++stage) {
      towers.push_back(tower_now());
      if (open_collection) open_and_close_collection();
      play_to_clear();
      EXPECT_EQ(g().st_game(), game::en_game::clear);
      g().setToMain();
      run_frames(2);
    }
    return towers;
  }
};

TEST_F(RandomStreamsTest, OpeningTheCollectionBetweenStagesBuildsTheSameTowers) {
  const std::vector<Tower> plain = play_stages(false);
  TearDown();
  store.delete_all();  // the second run starts from stage 1 too
  SetUp();
  const std::vector<Tower> looked = play_stages(true);
  ASSERT_EQ(plain.size(), looked.size());
  for (size_t i = 0; i < plain.size(); ++i) EXPECT_TRUE(plain[i] == looked[i]) << "stage " << i + 1;
  EXPECT_FALSE(plain[0] == plain[1]) << "each stage draws a tower of its own";
}

}  // namespace
}  // namespace unveil::testing
