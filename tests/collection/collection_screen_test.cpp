// The collection screen in the real game scene: what an opening builds from the stored records,
// where it stands, the variant cycle of a row, the badge, the game camera, and closing (also
// halfway through the build). Driven by touches on the screen's own controls.
#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "collection/bt_statue.h"
#include "collection/list_statue.h"
#include "collection/ui_statue.h"
#include "collection/util.h"
#include "engine/core/input_state.h"
#include "game/statue.h"
#include "ui/ui_fixture.h"

namespace unveil::testing {
namespace {

// The tests put statue records into the fixture's store, call load(5), open the collection with
// queued touches and then read the objects the opening built. Input and building both advance by
// frames, so each check depends on how many frames ran before it. The column under tr_3d holds the
// won statues first and the veiled ones after them, while ar_list_statue holds rows for the won
// ones only. Index i therefore means the same won statue in both, and the tests rely on that
// pairing.
class CollectionScreenTest : public ScreensTest {
 protected:
  ui_statue& screen() { return *ui_statue::instance; }
  Object* column() { return screen().tr_3d.get(); }
  /// The game world's camera object.
  Object* game_camera() { return util::instance->cam_ingame.get(); }

  /// A press and release of finger 1 on the middle of `o`.
  void touch(Object* o) {
    // The middle is read once, before the press, so the release lands on the same spot even if the
    // control moves during the frame between. Press and release get a frame each.
    vec2 p = centre(o);
    input::queue_pointer_down(1, p);
    run_frames(1);
    input::queue_pointer_up(1, p);
    run_frames(1);
  }
  /// Taps the main screen's collection button and lets the build finish.
  void open_collection() {
    // The release frame inside touch() already opens the screen and places the won statues. The
    // extra frames are for the veiled ones, which come later.
    touch(control("main", "bt_statue"));
    run_frames(3);
  }
  // The fallback text tells a missing record apart from one stored as empty text.
  static std::string record(int n) { return prefs().get_string("statue" + std::to_string(n), "<none>"); }
  /// The statue numbers of the column, top to bottom, from the nodes' names.
  std::vector<int> column_numbers() {
    std::vector<int> out;
    // Skips the first six characters of the name and parses the rest, so "statue12" gives 12.
    // std::stoi throws if no number follows, so a node with an unexpected name fails the test.
    for (size_t i = 0; i < column()->child_count(); ++i) out.push_back(std::stoi(column()->child(i)->name().substr(6)));
    return out;
  }
  // Looks at direct children only; a veil nested deeper would not count.
  static bool veiled(const Object* node) {
    for (size_t i = 0; i < node->child_count(); ++i)
      if (node->child(i)->name() == "collectVeil") return true;
    return false;
  }
  const Material& shown_material(Object* node) {
    // isSmr decides which of the statue's two renderers is read. Comparing the result with
    // tower().ar_statueMat[v] tells whether variant v is on display.
    auto* st = node->get_component<statue>();
    return st->isSmr ? st->smr()->material() : st->mr()->material();
  }
};

TEST_F(CollectionScreenTest, TheFirstEnablingAtStartBuildsNothingAndTheScreenStartsClosed) {
  // Raised by hand before loading; if it started out false, the check that the enabling clears it
  // would prove nothing.
  bt_statue::hasNew = true;
  load(5);
  EXPECT_FALSE(bt_statue::hasNew) << "the first enabling clears the badge though it builds nothing";
  EXPECT_FALSE(screen().first);
  EXPECT_FALSE(ui_manager::isOpen("collection"));
  EXPECT_EQ(column()->child_count(), 0u);
  EXPECT_EQ(stack_size(), 1u) << "only the main screen answers the back key";
  EXPECT_TRUE(game_camera()->active_self());
}

TEST_F(CollectionScreenTest, NoStatueWonShowsEveryStatueVeiledAndNoRows) {
  load(5);
  open_collection();
  ASSERT_TRUE(ui_manager::isOpen("collection"));
  EXPECT_TRUE(screen().ar_list_statue.empty());
  EXPECT_EQ(screen().ar_veilStatue, (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(column_numbers(), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
  for (size_t i = 0; i < column()->child_count(); ++i) EXPECT_TRUE(veiled(column()->child(i))) << i;
  // The total is 12 statues times 6 variants, numbered 0 to 5.
  EXPECT_EQ(screen().tx_collect->get_text(), "0 / 72");
}

TEST_F(CollectionScreenTest, StatuesTwoAndFiveWonStandOnTopAlternatingWithTheRestVeiledBelow) {
  // The first number is the selected variant and the rest are the won ones. "3,3" is thus one win
  // and "4,1,4,5" three, which gives the 4 expected in the counter.
  store.set_string("statue2", "3,3");
  store.set_string("statue5", "4,1,4,5");
  load(5);
  open_collection();
  EXPECT_EQ(column_numbers(), (std::vector<int>{2, 5, 1, 3, 4, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(screen().ar_veilStatue, (std::vector<int32_t>{1, 3, 4, 6, 7, 8, 9, 10, 11, 12}));
  EXPECT_EQ(screen().collectCount, 4);
  EXPECT_EQ(screen().tx_collect->get_text(), "4 / 72");
  const int layer = render_layers::index(screen().layer_3d);
  for (size_t i = 0; i < column()->child_count(); ++i) {
    Object* node = column()->child(i);
    // Even places stand to one side and odd places to the other, each 4 units below the one
    // before: place 3 is at x -0.7, y -12. Won and veiled statues share this one sequence, so the
    // alternation runs on across the border between them.
    const float x = i % 2 == 0 ? 0.7f : -0.7f;
    EXPECT_NEAR(node->local_position().x, x, 1e-4f) << i;
    EXPECT_NEAR(node->local_position().y, -4.0f * static_cast<float>(i), 1e-4f) << i;
    EXPECT_EQ(veiled(node), i >= 2) << i;
    std::vector<mesh_renderer*> renderers;
    node->get_components_in_children(renderers, true);
    for (mesh_renderer* r : renderers) EXPECT_EQ(r->object()->layer(), layer) << "every part on the screen's layer";
  }
  // Place 0 is statue 2 with variant 3 selected, place 1 is statue 5 with variant 4 selected.
  EXPECT_EQ(shown_material(column()->child(0)), tower().ar_statueMat[3]) << "the selected variant";
  EXPECT_EQ(shown_material(column()->child(1)), tower().ar_statueMat[4]);

  ASSERT_EQ(screen().ar_list_statue.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    Object* row = screen().ar_list_statue[i]->object();
    EXPECT_TRUE(row->active_self());
    EXPECT_EQ(row->local_scale().x, i == 1 ? -1.0f : 1.0f) << "the second row is mirrored";
    // Row and statue are separate objects, so their world heights are compared; their local
    // positions have different parents.
    EXPECT_NEAR(row->get_component<rect_transform>()->world_position().y, column()->child(i)->position().y, 1e-3f);
  }
  // The won variants' icons show, the others not.
  const auto& icons = screen().ar_list_statue[1]->ar_texIcon;
  // Row 1 is statue 5, stored as "4,1,4,5". The leading 4 is only the selection; the icons follow
  // the won list 1, 4, 5.
  for (size_t v = 0; v < icons.size(); ++v) EXPECT_EQ(icons[v]->active_self(), v == 1 || v == 4 || v == 5) << v;
}

TEST_F(CollectionScreenTest, TappingARowStepsThroughTheWonVariantsAndStoresEachChoice) {
  store.set_string("statue4", "2,0,2,5");
  load(5);
  open_collection();
  ASSERT_EQ(screen().ar_list_statue.size(), 1u);
  Object* row = screen().ar_list_statue[0]->object();
  EXPECT_EQ(shown_material(column()->child(0)), tower().ar_statueMat[2]);
  struct Step {
    int shown;
    const char* stored;
  };
  // A tap moves to the next won variant in ascending order and wraps at the end: 2, 5, 0, 2, 5.
  // Only the first number of the record changes, and the won list 0,2,5 stays as it was.
  for (Step s : {Step{5, "5,0,2,5"}, Step{0, "0,0,2,5"}, Step{2, "2,0,2,5"}, Step{5, "5,0,2,5"}}) {
    touch(row->find_child("card"));
    EXPECT_EQ(shown_material(column()->child(0)), tower().ar_statueMat[static_cast<size_t>(s.shown)]) << s.stored;
    EXPECT_EQ(record(4), s.stored);
    Object* card = row->find_child("card");
    // Halo and icon are both looked up under the same card, which is what makes their anchored
    // positions comparable.
    EXPECT_EQ(card->find_child("halo")->get_component<rect_transform>()->anchored_position,
              card->find_child("icon" + std::to_string(s.shown))->get_component<rect_transform>()->anchored_position)
        << "the ring marks the variant on display";
  }
}

TEST_F(CollectionScreenTest, ABadgeAfterAFirstWinIsClearedByOpening) {
  load(5);
  Object* badge = control("main", "gbj_new");
  util::saveStatue(6, 1);
  // The win only sets the flag; a frame has to run before the badge object is checked.
  run_frames(1);
  EXPECT_TRUE(badge->active_self());
  util::saveStatue(6, 2);  // a new variant of a won statue raises no badge of its own
  open_collection();
  EXPECT_FALSE(bt_statue::hasNew);
  touch(control("collection", "bt_back"));
  EXPECT_FALSE(badge->active_self());
}

TEST_F(CollectionScreenTest, EraseAllRecordsClearsTheBadge) {
  load(5);
  util::saveStatue(3, 0);
  // Stops here if the win raised no badge, since the check after the reset would then pass without
  // showing anything.
  ASSERT_TRUE(bt_statue::hasNew);
  g().resetAll();
  EXPECT_FALSE(bt_statue::hasNew);
}

TEST_F(CollectionScreenTest, TheGameCameraIsOffWhileOpenAndBackOnAfterEitherWayOfClosing) {
  store.set_string("statue1", "0,0");
  load(5);
  // Both rounds use the same loaded scene, so the second also shows that the screen opens and
  // builds again after being closed by its button.
  for (bool by_key : {false, true}) {
    open_collection();
    EXPECT_FALSE(game_camera()->active_self());
    EXPECT_FALSE(ui_manager::getGbj("main")->find_child("safe")->active_self()) << "the main screen's content it covers";
    EXPECT_EQ(stack_size(), 2u);
    if (by_key) back();
    else touch(control("collection", "bt_back"));
    EXPECT_FALSE(ui_manager::isOpen("collection")) << by_key;
    EXPECT_TRUE(game_camera()->active_self()) << by_key;
    EXPECT_TRUE(ui_manager::isOpen("main")) << by_key;
    EXPECT_TRUE(ui_manager::getGbj("main")->find_child("safe")->active_self()) << by_key;
    EXPECT_EQ(stack_size(), 1u) << by_key;
    // The closed state, the camera and the back stack are checked right after closing, but the
    // built objects are counted only after one more frame has run.
    run_frames(1);
    EXPECT_EQ(column()->child_count(), 0u) << "what the opening built is gone";
    EXPECT_TRUE(control("collection", "tr_content")->child_count() <= 1) << "only the hint stays";
  }
}

TEST_F(CollectionScreenTest, EveryOpeningRollsNewVariantsAndVeilAnglesForTheStatuesNotWon) {
  load(5);
  // Takes each veil's colour and turn by place in the column. With nothing won the order is 1 to
  // 12 at every opening, so equal places in two snapshots are the same statue.
  auto snapshot = [&] {
    std::vector<std::pair<color, float>> out;
    for (size_t i = 0; i < column()->child_count(); ++i) {
      Object* node = column()->child(i);
      Object* veil = node->find_child("collectVeil");
      out.emplace_back(veil->get_component<mesh_renderer>()->material().base_color, veil->local_euler_angles().y);
    }
    return out;
  };
  open_collection();
  auto first = snapshot();
  back();
  // Lets the first column go before the next opening; leftover children would mix with the new
  // ones and spoil the count of 12.
  run_frames(1);
  open_collection();
  auto second = snapshot();
  ASSERT_EQ(first.size(), 12u);
  ASSERT_EQ(second.size(), 12u);
  std::set<float> angles;
  int same_colour = 0;
  for (size_t i = 0; i < 12; ++i) {
    angles.insert(first[i].second);
    // Angles must differ for every statue, while colours come from a small set and may repeat by
    // chance. The test therefore only rules out that all twelve colours stayed the same.
    EXPECT_NE(first[i].second, second[i].second) << i;
    if (first[i].first == second[i].first) ++same_colour;
  }
  EXPECT_EQ(angles.size(), 12u);
  EXPECT_LT(same_colour, 12) << "new variants";
}

TEST_F(CollectionScreenTest, ClosingBeforeTheBuildEndsDestroysWhatItBuiltAndBuildsNoMore) {
  store.set_string("statue2", "1,1");
  store.set_string("statue8", "0,0");
  load(5);
  Object* button = control("main", "bt_statue");
  // The touch is written out because open_collection() would run the extra frames that finish the
  // build.
  input::queue_pointer_down(1, centre(button));
  run_frames(1);
  input::queue_pointer_up(1, centre(button));
  run_frames(1);  // opened in this frame's UI pass: the won statues are placed, the veils not yet
  ASSERT_TRUE(ui_manager::isOpen("collection"));
  EXPECT_EQ(column()->child_count(), 2u);
  EXPECT_EQ(screen().ar_list_statue.size(), 2u);
  // Closed by a direct call, since a touch on the back button takes two frames in which the build
  // would go on.
  ui_manager::close("collection");
  // One frame more than open_collection() allows for a whole build, so a build that carried on
  // after closing would show up in the column.
  run_frames(4);
  EXPECT_EQ(column()->child_count(), 0u);
  // The entries are handles that test false once their object is destroyed, so any row still alive
  // fails here.
  for (auto& row : screen().ar_list_statue) EXPECT_FALSE(row) << "rows destroyed";
  EXPECT_TRUE(game_camera()->active_self());
}

TEST_F(CollectionScreenTest, TheColumnFollowsTheListAsItScrollsAndGlides) {
  for (int n : {1, 2, 3}) store.set_string("statue" + std::to_string(n), "0,0");
  load(5);
  open_collection();
  auto* content = screen().tr_content.get();
  auto in_step = [&] {
    // The column keeps a fixed offset, sy, from the list's content. The loop then checks every row
    // against its statue, so a drift in either one is caught.
    EXPECT_NEAR(column()->position().y, content->world_position().y + screen().sy, 1e-3f);
    for (size_t i = 0; i < screen().ar_list_statue.size(); ++i)
      EXPECT_NEAR(screen().ar_list_statue[i]->object()->get_component<rect_transform>()->world_position().y,
                  column()->child(i)->position().y, 1e-3f) << i;
  };
  const float top = content->world_position().y;
  input::queue_pointer_down(1, {360, 400});
  run_frames(1);
  // Six moves of 80 take the finger from 400 to 880. The check runs after every frame, because a
  // column lagging one frame behind would be back in place once the list stood still.
  for (int i = 1; i <= 6; ++i) {
    input::queue_pointer_move(1, {360, 400.0f + 80 * i});
    run_frames(1);
    in_step();
  }
  input::queue_pointer_up(1, {360, 880});
  run_frames(1);
  // Read after the release frame, so the movement measured against it happens with no finger down.
  const float released = content->world_position().y;
  run_frames(10);
  in_step();
  EXPECT_GT(released, top + 2) << "dragged up";
  EXPECT_GT(content->world_position().y, released + 0.5f) << "the list glides on after the release";
}

}  // namespace
}  // namespace unveil::testing

namespace unveil::testing {
namespace {

// A damaged record (a variant the game does not have, a stray piece) is shown as far as it goes:
// the statue keeps its template's look for the unknown variant, the known icons show, one line
// names the problem, and nothing stored changes by opening.
TEST_F(CollectionScreenTest, ARecordWithAnUnknownVariantIsShownAsFarAsItGoes) {
  // Variant 9 is selected and also listed as won, "x" is no number, and 1 is the only won variant
  // that exists. That leaves one icon and a count of 1.
  store.set_string("statue6", "9,1,x,9");
  load(5);
  open_collection();
  ASSERT_EQ(screen().ar_list_statue.size(), 1u);
  const auto& icons = screen().ar_list_statue[0]->ar_texIcon;
  for (size_t v = 0; v < icons.size(); ++v) EXPECT_EQ(icons[v]->active_self(), v == 1) << v;
  EXPECT_EQ(screen().tx_collect->get_text(), "1 / 72") << "variant 9 does not exist: it counts for nothing";
  // The text must match exactly; writing the parsed record back would have dropped the "x".
  EXPECT_EQ(record(6), "9,1,x,9");
  bool named = false;
  for (const std::string& l : log) named = named || l.find("variant 9") != std::string::npos;
  EXPECT_TRUE(named);
}

// Damaged records: a variant repeated or one that does not exist counts for nothing.
TEST_F(CollectionScreenTest, TheCounterCountsEachWonVariantOnceAndOnlyThoseThatExist) {
  // Statue 2 adds 1 for variant 2. Statue 5 adds 1 for variant 1, as 99 and -3 do not exist.
  // Statue 7 adds 6 for variants 0 to 5, which makes 8. The first number of each record is the
  // selection and is not counted as a win.
  store.set_string("statue2", "2,2,2,2,2");
  store.set_string("statue5", "1,1,99,-3,1,1");
  store.set_string("statue7", "0,0,1,2,3,4,5,5,5,5");
  load(5);
  open_collection();
  EXPECT_EQ(screen().collectCount, 8);
  EXPECT_EQ(screen().tx_collect->get_text(), "8 / 72");
}

}  // namespace
}  // namespace unveil::testing
