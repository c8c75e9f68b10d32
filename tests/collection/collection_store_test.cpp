// The collection records: "statue<N>" holds the selected variant, then the won variants ascending.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "collection/bt_statue.h"
#include "collection/util.h"
#include "engine/core/install.h"
#include "engine/store/memory_prefs.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace unveil::testing {
namespace {

// These tests call the record functions directly on an in-memory store, with no scene loaded, and
// compare the exact text left under each key. A win goes through saveStatue, a choice through
// saveStatueSelection, and loadStatue gives back the parsed numbers with the selection first. The
// badge flag is static and the preferences and log settings are global, so the fixture sets them
// before each test and restores the preferences and log afterwards.
class CollectionStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_prefs(&store);
    // The flag outlives a test, so a win in an earlier one could otherwise leave it raised here.
    bt_statue::hasNew = false;
    set_log_quiet(true);
  }
  void TearDown() override {
    // Uninstalled while the store still exists; it is a member of the fixture and is destroyed
    // after TearDown.
    install_prefs(nullptr);
    set_log_quiet(false);
  }
  std::string record(int statue) { return store.get_string("statue" + std::to_string(statue), "<none>"); }
  MemoryPrefs store;
};

struct Step {
  enum Kind { win, select } kind;
  int variant;
  const char* stored;
};

TEST_F(CollectionStoreTest, TheRecordOfStatueFourThroughItsWinsAndASelection) {
  // A first win fills both the selection and the won list. A later new win becomes the selection
  // and is inserted in order, so 3 lands between 2 and 5. Winning 2 again changes nothing, and
  // selecting 2 changes only the first number.
  const Step steps[] = {
      {Step::win, 2, "2,2"},         {Step::win, 0, "0,0,2"},       {Step::win, 5, "5,0,2,5"},
      {Step::win, 2, "5,0,2,5"},     {Step::select, 2, "2,0,2,5"},  {Step::win, 3, "3,0,2,3,5"},
  };
  // Each step works on the record the previous one left, so one wrong step can make the later ones
  // fail too.
  for (const Step& s : steps) {
    if (s.kind == Step::win) util::saveStatue(4, s.variant);
    else util::saveStatueSelection(4, s.variant);
    EXPECT_EQ(record(4), s.stored) << (s.kind == Step::win ? "win " : "select ") << s.variant;
  }
  EXPECT_EQ(*util::loadStatue(4), (std::vector<int>{3, 0, 2, 3, 5}));
}

TEST_F(CollectionStoreTest, WonVariantsStayAscendingWhateverTheOrder) {
  // The record goes from "5,5" to "0,0,5" to "3,0,3,5": the selection follows the latest win while
  // the list stays sorted.
  for (int v : {5, 0, 3}) util::saveStatue(7, v);
  EXPECT_EQ(record(7), "3,0,3,5");
}

TEST_F(CollectionStoreTest, AWinInAVariantAlreadyWonKeepsTheSelection) {
  util::saveStatue(1, 1);
  util::saveStatue(1, 4);
  // Moves the selection from 4 back to 1, so the next win repeats a variant that is won but not
  // selected.
  util::saveStatueSelection(1, 1);
  util::saveStatue(1, 4);
  EXPECT_EQ(record(1), "1,1,4");
  util::saveStatue(1, 1);
  EXPECT_EQ(record(1), "1,1,4");
}

TEST_F(CollectionStoreTest, AWinInTheSelectedVariantChangesNothingEvenWhenItIsNotAmongTheWon) {
  // The search for the won variant starts at position 0, the selection.
  util::saveStatue(6, 1);
  util::saveStatue(6, 4);
  util::saveStatueSelection(6, 3);  // a selection is not checked against the wins
  ASSERT_EQ(record(6), "3,1,4");
  util::saveStatue(6, 3);
  EXPECT_EQ(record(6), "3,1,4");
}

TEST_F(CollectionStoreTest, KeysAreStatueAndTheNumberInDecimal) {
  util::saveStatue(12, 0);
  EXPECT_EQ(util::statue_key(12), "statue12");
  EXPECT_TRUE(store.has_key("statue12"));
  EXPECT_FALSE(store.has_key("statue012"));
}

TEST_F(CollectionStoreTest, OnlyTheFirstWinOfAStatueRaisesTheNewBadge) {
  util::saveStatue(3, 1);
  EXPECT_TRUE(bt_statue::hasNew);
  // Lowered by hand, as nothing here opens the screen; left raised, it would hide whether the
  // second win raises it.
  bt_statue::hasNew = false;
  util::saveStatue(3, 2);
  EXPECT_FALSE(bt_statue::hasNew);
  util::saveStatueSelection(3, 1);
  EXPECT_FALSE(bt_statue::hasNew);
}

TEST_F(CollectionStoreTest, AStatueNeverWonHasNoRecordAndTakesNoSelection) {
  EXPECT_FALSE(util::loadStatue(9).has_value());
  // Without a record there is nothing to select in, so no key may be created.
  util::saveStatueSelection(9, 2);
  EXPECT_FALSE(store.has_key("statue9"));
}

struct ReadCase {
  const char* stored;
  std::vector<int> read;
};
// Test names show the stored text, not the pointer's bytes (which change with every build).
void PrintTo(const ReadCase& c, std::ostream* os) { *os << '"' << c.stored << '"'; }
class RecordReadTest : public CollectionStoreTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(RecordReadTest, PiecesThatDoNotParseAreSkipped) {
  store.set_string("statue5", GetParam().stored);
  auto r = util::loadStatue(5);
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(*r, GetParam().read);
}

// Spaces around a number and a leading plus are accepted. "1.5" is dropped whole, not read as 1,
// and empty pieces are skipped. Repeated numbers are kept, since the first is the selection.
INSTANTIATE_TEST_SUITE_P(Stored, RecordReadTest,
                         ::testing::Values(ReadCase{"2,x,2,4", {2, 2, 4}}, ReadCase{" 3 , +1,3", {3, 1, 3}},
                                           ReadCase{"1,,1", {1, 1}}, ReadCase{"4,4,", {4, 4}},
                                           ReadCase{"1.5,2,2", {2, 2}}));

TEST_F(CollectionStoreTest, AStrayPieceIsGoneAfterTheNextWrite) {
  store.set_string("statue5", "2,x,2,4");
  // The stored text reads as 2, 2, 4. The win selects 3, inserts it between 2 and 4, and writes
  // the record anew from the numbers, so the "x" is lost.
  util::saveStatue(5, 3);
  EXPECT_EQ(record(5), "3,2,3,4");
}

class EmptyRecordTest : public CollectionStoreTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(EmptyRecordTest, ARecordWithNoNumbersReadsAsNeverWonAndTheNextWinRewritesIt) {
  store.set_string("statue6", GetParam());
  EXPECT_FALSE(util::loadStatue(6).has_value());
  util::saveStatueSelection(6, 1);
  EXPECT_EQ(record(6), GetParam());  // nothing to select in; left as it was
  util::saveStatue(6, 2);
  EXPECT_EQ(record(6), "2,2");
  // A record without numbers counts as never won, so this win is a first one and raises the badge.
  EXPECT_TRUE(bt_statue::hasNew);
}

INSTANTIATE_TEST_SUITE_P(Stored, EmptyRecordTest, ::testing::Values("", "x", "a,b", ",", " "));

TEST_F(CollectionStoreTest, AHugeRecordIsLoggedAsOneShortLine) {
  std::vector<std::string> log;
  // The sink still receives lines although SetUp made the log quiet. It holds a reference to the
  // local vector, so it is taken out again before the test ends.
  set_log_sink([&](LogLevel, std::string_view line) { log.emplace_back(line); });
  // Grows past 1 MiB and repeats a line break and a byte that is not valid UTF-8, neither of which
  // may reach the log raw.
  std::string huge;
  while (huge.size() < (1u << 20)) huge += "no number here\n\xff";
  store.set_string("statue11", huge);
  EXPECT_FALSE(util::loadStatue(11).has_value());
  set_log_sink({});
  ASSERT_EQ(log.size(), 1u);
  EXPECT_LT(log[0].size(), 200u) << log[0].substr(0, 300);
  EXPECT_EQ(log[0].find('\n'), std::string::npos);
  EXPECT_NE(log[0].find("statue11"), std::string::npos) << log[0];
  // The start of the record is quoted with the line break and the byte written as visible escapes.
  EXPECT_NE(log[0].find("no number here\\n\\xff"), std::string::npos) << log[0];
}

TEST_F(CollectionStoreTest, ARecordStoredAsAnIntegerReadsAsNeverWon) {
  // The integer is not turned into the text "3"; the next win replaces it with a text record.
  store.set_int("statue8", 3);
  EXPECT_FALSE(util::loadStatue(8).has_value());
  util::saveStatue(8, 1);
  EXPECT_EQ(record(8), "1,1");
}

}  // namespace
}  // namespace unveil::testing
