// The tower's generation: sub-stages, widths, veils, heights, the grid and the traps.
#include <cmath>

#include "game/box.h"
#include "game/boxColl.h"
#include "game/statue.h"
#include "game/veil.h"
#include "support/game_scene_fixture.h"

namespace unveil::testing {
namespace {

// Checks what the tower's generation produces, at stages chosen with restage() and at later
// sub-stages, reached by setting stageSub first and calling nextSub() after it. The tower holds
// the widths, veils, blocks and trap types, while the spacing and the start height are static
// members of map that change with a rebuild, so they are read straight after the rebuild they
// belong to. Blocks and types lie in flat arrays of 3 rows by 36 columns, at row * 36 + column.
// Random choices are covered by repeated draws.
constexpr int kStatueHeight3 = 7;  // the rook stands 3 high

class TowerLayoutTest : public GameSceneTest {};

struct StageCase {
  int stage, sub_stages;
};

class SubStageCountTest : public GameSceneTest, public ::testing::WithParamInterface<StageCase> {};

// Each sub-stage brings three rows, and each row has a width; veils cover only the rows of
// sub-stages still to come. Stage 5 therefore has 9 widths and 6 veils, and stage 1 has 6 and 3.
TEST_P(SubStageCountTest, EveryFifthStageHasThreeSubStagesWithTheirWidthsAndVeils) {
  load();
  restage(GetParam().stage);
  int subs = GetParam().sub_stages;
  EXPECT_EQ(game::maxStageSub, subs);
  EXPECT_EQ(tower().ar_width.size(), static_cast<size_t>(3 * subs));
  EXPECT_EQ(tower().ar_veil.size(), static_cast<size_t>(3 * (subs - 1)));
  EXPECT_TRUE(tower().ar_veil2.empty());
}

INSTANTIATE_TEST_SUITE_P(Stages, SubStageCountTest,
                         ::testing::Values(StageCase{1, 2}, StageCase{4, 2}, StageCase{5, 3}, StageCase{10, 3},
                                           StageCase{11, 2}, StageCase{15, 3}));

/// 0 random (0.8/1.0/1.2 each), 1 barrel, 2 cone; -1 for none of them.
int classify_widths(const std::vector<float>& w) {
  size_t count = w.size();
  auto near = [](float a, float b) { return std::fabs(a - b) < 1e-5f; };
  bool barrel = true, cone = true, random = true;
  for (size_t i = 0; i < count; ++i) {
    // For six rows this gives 0.6, 0.9, 1.1, 1.1, 0.9, 0.6; nine rows only add more of the 1.1 in
    // the middle.
    float expect_barrel = i == 0 || i == count - 1 ? 0.6f : i == 1 || i == count - 2 ? 0.9f : 1.1f;
    barrel = barrel && near(w[i], expect_barrel);
    // The division is by the number of rows and not by one less, so the last row stays short of
    // 1.2: with six rows it is 0.8 + 5 * 0.4 / 6, about 1.133.
    cone = cone && near(w[i], static_cast<float>(i) * 0.4f / static_cast<float>(count) + 0.8f);
    random = random && (near(w[i], 0.8f) || near(w[i], 1.0f) || near(w[i], 1.2f));
  }
  // No list can match two patterns: only the barrel has 0.6, and the second row of a cone of six
  // or nine rows is none of the three random widths.
  if (barrel) return 1;
  if (cone) return 2;
  if (random) return 0;
  return -1;
}

TEST_F(TowerLayoutTest, WidthsFollowOneOfTheThreePatternsAndAllThreeOccur) {
  load();
  // One stage of six rows and one of nine, since the patterns depend on the number of rows.
  for (int stage : {1, 5}) {
    bool seen[3] = {false, false, false};
    for (int i = 0; i < 40; ++i) {
      restage(stage);
      int pattern = classify_widths(tower().ar_width);
      ASSERT_GE(pattern, 0) << "stage " << stage << " draw " << i;
      seen[pattern] = true;
    }
    EXPECT_TRUE(seen[0] && seen[1] && seen[2]) << "stage " << stage;
  }
}

TEST_F(TowerLayoutTest, BarrelPatternOfNineRowsIsNarrowAtBothEnds) {
  std::vector<float> nine = {0.6f, 0.9f, 1.1f, 1.1f, 1.1f, 1.1f, 1.1f, 0.9f, 0.6f};
  EXPECT_EQ(classify_widths(nine), 1);
  load();
  restage(5);
  // The pattern is drawn at random, so the stage is rebuilt until a barrel comes up. The loop can
  // also end at its limit, which is why the pattern is asserted again below.
  for (int i = 0; i < 60 && classify_widths(tower().ar_width) != 1; ++i) restage(5);
  ASSERT_EQ(classify_widths(tower().ar_width), 1);
  for (size_t i = 0; i < nine.size(); ++i) EXPECT_FLOAT_EQ(tower().ar_width[i], nine[i]) << i;
}

TEST_F(TowerLayoutTest, RowSpacingForAStatueThreeHigh) {
  load();
  restage(1, kStatueHeight3);
  ASSERT_FLOAT_EQ(tower().c_statue->height, 3.0f);
  // The gap shrinks with the number of sub-stages, so that the rows share the same statue: 0.495 *
  // 2 and 0.33 * 3 are both 0.99.
  EXPECT_NEAR(map::gapY, 0.495f, 1e-5f);
  EXPECT_NEAR(map::subGapY, 0.315f, 1e-5f);
  EXPECT_NEAR(map::sy, 0.0f, 1e-6f);
  EXPECT_NEAR(map::endY(), -0.99f, 1e-5f);
  g().stageSub = 2;
  tower().nextSub();
  // A sub-stage starts three row gaps and one sub-stage gap below the one before: 3 * 0.495 +
  // 0.315 = 1.8. With three sub-stages the step is 3 * 0.33 + 0.21 = 1.2, taken twice for the
  // third.
  EXPECT_NEAR(map::sy, -1.8f, 1e-5f);

  restage(5, kStatueHeight3);
  EXPECT_NEAR(map::gapY, 0.33f, 1e-5f);
  EXPECT_NEAR(map::subGapY, 0.21f, 1e-5f);
  g().stageSub = 2;
  tower().nextSub();
  EXPECT_NEAR(map::sy, -1.2f, 1e-5f);
  g().stageSub = 3;
  tower().nextSub();
  EXPECT_NEAR(map::sy, -2.4f, 1e-5f);
}

struct GridCase {
  int row, column, index;
};
class GridIndexTest : public ::testing::TestWithParam<GridCase> {};

TEST_P(GridIndexTest, ColumnsWrapAroundTheRing) {
  // No scene is loaded here, so the static ring size has to be set before the index is computed.
  map::column = 36;
  EXPECT_EQ(map::getMapInt(GetParam().row, GetParam().column), GetParam().index);
}

// The column wraps inside its own row and does not run on into the next: row 2, column 36 is 72,
// the start of row 2, where plain addition would give 108, one past the last block.
INSTANTIATE_TEST_SUITE_P(Grid, GridIndexTest,
                         ::testing::Values(GridCase{0, 38, 2}, GridCase{2, 36, 72}, GridCase{1, 0, 36},
                                           GridCase{2, 35, 107}, GridCase{0, 71, 35}));

/// Runs of traps around row `r`, walking the ring once from a plain block: column of each run's
/// first trap and its length.
struct TrapRun {
  int start, length;
};
std::vector<TrapRun> trap_runs(const map& m, int r) {
  std::vector<TrapRun> runs;
  int first_plain = -1;
  // Starting from a plain block keeps a group that crosses from column 35 to column 0 in one
  // piece.
  for (int c = 0; c < 36 && first_plain < 0; ++c)
    if (m.ar_boxType[static_cast<size_t>(r * 36 + c)] == box::en_type::box) first_plain = c;
  int run = 0;
  // The walk ends at k = 36, back on the plain block it started from, which closes a run that
  // reaches up to it.
  for (int k = 1; k <= 36; ++k) {
    const int c = (first_plain + k) % 36;
    bool trap = m.ar_boxType[static_cast<size_t>(r * 36 + c)] == box::en_type::trap;
    // A run is recorded at the first plain block after it, so its start lies run columns back. A
    // run of 3 that ends before column 1 starts at (1 - 3 + 36) % 36 = 34 and covers 34, 35 and 0.
    if (trap) ++run;
    else if (run) runs.push_back({(c - run + 36) % 36, run}), run = 0;
  }
  return runs;
}

TEST_F(TowerLayoutTest, EverySubStageHas108BlocksAndTrapsInEvenlySpacedGroupsOfTwoToFive) {
  load();
  int spread_rows = 0;  // rows with more than one group
  for (int i = 0; i < 12; ++i) {
    // Stages 1 to 12 include 5 and 10, so towers of two and of three sub-stages are both covered.
    restage(1 + i);
    for (int sub = 1; sub <= game::maxStageSub; ++sub) {
      if (sub > 1) {
        g().stageSub = sub;
        tower().nextSub();
      }
      ASSERT_EQ(tower().ar_obj.size(), 108u);
      EXPECT_EQ(tower().totalObjNum, 108);
      EXPECT_EQ(tower().leftObjNum, 108);
      for (int r = 0; r < 3; ++r) {
        std::vector<TrapRun> runs = trap_runs(tower(), r);
        int traps = 0;
        for (const TrapRun& run : runs) {
          EXPECT_GE(run.length, 2);
          EXPECT_LE(run.length, 5);
          traps += run.length;
        }
        ASSERT_GE(runs.size(), 1u);
        EXPECT_LE(runs.size(), 3u);
        // The limits follow from the groups: at least one group of 2, at most three groups of 5.
        EXPECT_GE(traps, 2);
        EXPECT_LE(traps, 15);
        // n groups start 36 / n columns apart, all the way round.
        const int n = static_cast<int>(runs.size());
        // The starts are 18 columns apart for two groups and 12 for three. A single group is
        // compared with itself, a distance of 0, and the last % 36 turns the expected 36 into 0 as
        // well.
        for (int k = 0; k < n; ++k)
          EXPECT_EQ((runs[static_cast<size_t>((k + 1) % n)].start - runs[static_cast<size_t>(k)].start + 36) % 36, 36 / n % 36)
              << "row " << r << ", group " << k << " of " << n;
        spread_rows += n > 1;
      }
      for (size_t n = 0; n < 108; ++n) {
        box* b = tower().ar_obj[n]->get_component<box>();
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->n, static_cast<int>(n));
        EXPECT_EQ(b->st_type, tower().ar_boxType[n]);
        EXPECT_EQ(b->tr_coll->tag(), b->st_type == box::en_type::trap ? "trap" : "box");
      }
    }
  }
  // The twelve stages give 26 sub-stages and 78 rows, of which more than 10 must have several
  // groups.
  EXPECT_GT(spread_rows, 10) << "rows of two and three groups come up";
}

TEST_F(TowerLayoutTest, BlocksStandTenDegreesApartAtTheirRowHeightWithTheRowsWidth) {
  load();
  restage(1, kStatueHeight3);
  g().stageSub = 2;
  tower().nextSub();
  run_seconds(1);  // the tower has risen; the world rotation was set whatever its turn
  for (int r = 0; r < 3; ++r) {
    for (int c : {0, 9, 35}) {
      Object* block = tower().ar_obj[static_cast<size_t>(r * 36 + c)].get();
      box* b = block->get_component<box>();
      EXPECT_NEAR(block->local_position().y, map::sy - map::gapY * static_cast<float>(r), 1e-5f);
      // The widths are listed for the whole tower, so the rows of the second sub-stage start at
      // index 3.
      float w = tower().ar_width[static_cast<size_t>(r + 3)];
      EXPECT_NEAR(b->skin->local_scale().x, 1.75f * w, 1e-5f);
      EXPECT_FLOAT_EQ(b->skin->local_scale().y, 1.0f);
      EXPECT_NEAR(b->tr_coll->local_scale().y, map::gapY * 2.35f, 1e-5f);
      EXPECT_FLOAT_EQ(b->tr_coll->local_scale().z, 1.0f);
    }
  }
}

TEST_F(TowerLayoutTest, BlocksTakeTheirWorldRotationWhateverTheTowersTurn) {
  load();
  // The tower is turned before the rebuild. Column 9 must still face 90 degrees; a rotation taken
  // relative to the tower would give 123.
  tower().object()->set_euler_angles({0, 33, 0});
  restage(1);
  vec3 f = tower().ar_obj[9]->get_component<box>()->tr_coll->forward();
  vec3 want = quat::euler({0, 90, 0}) * vec3::forward();  // column 9
  EXPECT_NEAR(f.x, want.x, 1e-4f);
  EXPECT_NEAR(f.z, want.z, 1e-4f);
}

TEST_F(TowerLayoutTest, LaterSubStagesRemoveTheirOwnVeils) {
  load();
  restage(5);
  ASSERT_EQ(tower().ar_veil.size(), 6u);
  // Both halves are copied, because nextSub() takes the removed veils out of the tower's own list.
  std::vector<Ref<Object>> first(tower().ar_veil.begin(), tower().ar_veil.begin() + 3);
  std::vector<Ref<Object>> last(tower().ar_veil.begin() + 3, tower().ar_veil.end());
  // The first of the last three veils covers row 6, with six row gaps and two sub-stage gaps above
  // it. For a statue three high that is -6 * 0.33 - 2 * 0.21 = -2.4, where the third sub-stage
  // starts.
  EXPECT_NEAR(last[0]->local_position().y, -map::gapY * 6 - map::subGapY * 2, 1e-5f);
  // The first sub-stage has no veils, so veil 4 belongs to row 7 and takes its width.
  EXPECT_NEAR(last[1]->local_scale().x, tower().ar_width[7], 1e-6f);
  EXPECT_NEAR(last[1]->local_scale().y, map::gapY * 2.1f, 1e-6f);

  g().stageSub = 2;
  tower().nextSub();
  ASSERT_EQ(tower().ar_veil.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(tower().ar_veil[i], last[i]);
  run_frames(1);
  for (auto& v : first) EXPECT_FALSE(v);

  g().stageSub = 3;
  tower().nextSub();
  EXPECT_TRUE(tower().ar_veil.empty());
}

TEST_F(TowerLayoutTest, RebuildDestroysTheUnpoppedBlocksAndLeavesThePoppedOnesFalling) {
  load();
  Ref<Object> kept = tower().ar_obj[0];
  Ref<Object> cut = tower().ar_obj[1];
  // A popped block is no longer the rebuild's to destroy, so it outlives the change of sub-stage
  // while its unpopped neighbour goes.
  cut->get_component<box>()->boxColl->pop();
  g().stageSub = 2;
  tower().nextSub();
  run_frames(1);
  EXPECT_FALSE(kept);
  EXPECT_TRUE(cut);
}

struct TypedCase {
  const char* text;
  bool chosen;
};
class TypedStatueTest : public GameSceneTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(TypedStatueTest, TheDeveloperFieldChoosesTheStatueOnlyForAWholeNumberOtherThanZero) {
  load();
  bool drew_other = false;
  for (int i = 0; i < 10; ++i) {
    // Each pass starts from the same place: the field is cleared and the best stage put back to 1,
    // so cheatNextStage() builds stage 2 every time.
    type_statue(0);
    ui_main::instance->if_cheatStatue->set_text(GetParam().text);
    g().bestStage(1);
    g().cheatNextStage();
    if (GetParam().chosen) {
      ASSERT_EQ(tower().statueNum, 12);
    } else {
      // A free draw can land on 12 by chance, so one other statue in the ten draws is enough to
      // show that the text chose nothing.
      drew_other = drew_other || tower().statueNum != 12;
    }
    EXPECT_EQ(tower().statue->get_component<statue>(), tower().c_statue.get());
  }
  if (!GetParam().chosen) {
    EXPECT_TRUE(drew_other);
  }
}

INSTANTIATE_TEST_SUITE_P(Texts, TypedStatueTest,
                         ::testing::Values(TypedCase{"12", true}, TypedCase{" 12 ", true}, TypedCase{"0", false},
                                           TypedCase{"twelve", false}, TypedCase{"", false}));

TEST_F(TowerLayoutTest, ATypedNumberThatNamesNoStatueFallsBackToADraw) {
  load();
  restage(1, 99);
  EXPECT_GE(tower().statueNum, 1);
  EXPECT_LE(tower().statueNum, tower().statueResourceNum);
  EXPECT_TRUE(tower().c_statue);
}

TEST_F(TowerLayoutTest, TheStageShowsOneVariantOnBlocksTrapsVeilsStatueAndTheOldStatueGoes) {
  load();
  Ref<Object> old_statue = tower().statue;
  restage(2);
  run_frames(1);
  EXPECT_FALSE(old_statue);
  int t = tower().texNum;
  ASSERT_GE(t, 0);
  // The variant is bounded by the block materials alone, though the same index also picks the
  // trap, veil and statue materials; those lists must be at least as long.
  ASSERT_LT(t, static_cast<int>(tower().ar_blockMat.size()));
  for (size_t n = 0; n < 108; ++n) {
    box* b = tower().ar_obj[n]->get_component<box>();
    const Material& want = b->st_type == box::en_type::trap ? tower().ar_trapMat[t] : tower().ar_blockMat[t];
    EXPECT_TRUE(b->mr->material() == want) << n;
  }
  for (auto& v : tower().ar_veil) EXPECT_TRUE(v->get_component<veil>()->mr->material() == tower().ar_veilMat[t]);
  statue* s = tower().c_statue.get();
  // Only the renderer that isSmr points to carries the stage's material, so the check follows the
  // same choice.
  mesh_renderer* shown = s->isSmr ? s->smr() : s->mr();
  EXPECT_TRUE(shown->material() == tower().ar_statueMat[t]);
}

TEST_F(TowerLayoutTest, ContentHasTwelveStatuesWithVariedHeightsAndEnoughVariants) {
  load();
  int skinned = 0, not_three = 0;
  for (int n = 1; n <= tower().statueResourceNum; ++n) {
    // Templates are looked up by number from 1, without gaps, so each number up to
    // statueResourceNum must load.
    Object* t = resources::load_template("prefab/statue/" + std::to_string(n));
    ASSERT_NE(t, nullptr) << n;
    statue* s = t->get_component<statue>();
    ASSERT_NE(s, nullptr) << n;
    // Every model is made standing: laid down at the clear it would lie on its side.
    EXPECT_FALSE(s->isVertical) << n;
    skinned += s->isSmr;
    not_three += s->height != 3.0f;
    if (s->isSmr) {
      EXPECT_NE(s->ani(), nullptr) << n;
    }
    EXPECT_NE(s->isSmr ? static_cast<mesh_renderer*>(s->smr()) : s->mr(), nullptr) << n;
  }
  EXPECT_GE(tower().statueResourceNum, 12);
  EXPECT_GE(skinned, 2);
  EXPECT_GT(not_three, 0);
  size_t variants = tower().ar_blockMat.size();
  EXPECT_GE(variants, 6u);
  // One variant number indexes all of these lists, so none may be shorter than the list of block
  // materials.
  EXPECT_GE(tower().ar_trapMat.size(), variants);
  EXPECT_GE(tower().ar_statueMat.size(), variants);
  EXPECT_GE(tower().ar_veilMat.size(), variants);
  EXPECT_GE(tower().ar_ptCutColor.size(), variants);
}

}  // namespace
}  // namespace unveil::testing
