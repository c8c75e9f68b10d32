// What keeps a run fair and readable: the health bar and its warning, the last-blocks marker, the
// hand hint after an advance, the first-run guide, the camera shake (and the setting that stops
// it) and the game-over line of what the run added.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "blade_fixture.h"
#include "hud/hint_lift.h"
#include "hud/tx_runScore.h"
#include "hud/ui_hpBar.h"
#include "player/cam_shake.h"
#include "player/guide_intro.h"
#include "player/lastBlocks.h"
#include "platform/prefs.h"
#include "ui/ui_game.h"
#include "ui/ui_texts.h"
#include "engine/ui/event_system.h"

namespace unveil {
namespace {

template <class T>
T* find_component(Object* o) {
  if (!o) return nullptr;
  if (T* c = o->get_component<T>()) return c;
  for (size_t i = 0; i < o->child_count(); ++i)
    if (T* c = find_component<T>(o->child(i))) return c;
  return nullptr;
}

class PlayAidsTest : public testing::BladeTest {
 protected:
  /// A run with the finger down on the play area and the blade's own volume off, so only the
  /// cuts a test makes happen.
  void hold() {
    start_run();
    blade().get_component<BoxCollider>()->set_enabled(false);
    down();
  }
  void cut(box::en_type type = box::en_type::box) { p().on_trigger(*block(type)); }
  template <class T>
  T& hud() {
    T* c = find_component<T>(ui_manager::getGbj("game"));
    EXPECT_NE(c, nullptr);
    return *c;
  }
  int count(const std::string& sound) {
    int n = 0;
    for (const std::string& s : sounds()) n += s == sound;
    return n;
  }
  /// Pops block `i` of the sub-stage as a cut would.
  void pop(size_t i) {
    Object* root = tower().ar_obj[i].get();
    for (size_t k = 0; k < root->child_count(); ++k)
      if (root->child(k)->get_component<BoxCollider>()) send_message(*root->child(k), "pop");
  }
};

TEST_F(PlayAidsTest, TheHealthBarFollowsHealthAndWarnsOnceEachTimeItFallsLow) {
  hold();
  cut();
  up();  // health now moves only as the test sets it
  ui_hpBar& bar = hud<ui_hpBar>();
  struct Step {
    float hp;
    bool low;
    int warnings;  // "warn" sounds so far
  };
  const Step steps[] = {{0.5f, false, 0}, {0.31f, false, 0}, {0.29f, true, 1}, {0.1f, true, 1},
                        {0.8f, false, 1}, {0.2f, true, 2}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.hp);
    default_haptics().clear();
    p().hp(s.hp);
    run_frames(7);  // past the haptic gate of the step before
    EXPECT_NEAR(bar.img->fill_amount, p().hp(), 0.01f);
    EXPECT_EQ(bar.low(), s.low);
    EXPECT_EQ(bar.img->color == bar.color_low, s.low);
    EXPECT_EQ(count("warn"), s.warnings);
  }
  // The haptic comes with the warning: it is the only one of that step without cuts.
  default_haptics().clear();
  p().hp(0.9f);
  run_frames(7);
  p().hp(0.25f);
  run_frames(1);
  EXPECT_EQ(default_haptics().played().size(), 1u);
  EXPECT_EQ(count("warn"), 3);
}

TEST_F(PlayAidsTest, TheLastBlocksMarkerShowsAtEightAndMarksTheRowsThatHoldThem) {
  start_run();
  blade().get_component<BoxCollider>()->set_enabled(false);
  // Keep five plain blocks in the top row and four in the bottom one; pop everything else.
  const int cols = map::column;
  std::vector<size_t> keep;
  for (int r : {0, 2})
    for (int c = 0; c < cols && static_cast<int>(keep.size()) < (r == 0 ? 5 : 9); ++c)
      if (tower().ar_boxType[r * cols + c] == box::en_type::box) keep.push_back(r * cols + c);
  ASSERT_EQ(keep.size(), 9u);
  for (size_t i = 0; i < tower().ar_obj.size(); ++i)
    if (tower().ar_objExist[i] && std::find(keep.begin(), keep.end(), i) == keep.end()) pop(i);
  run_frames(1);
  ASSERT_EQ(tower().leftObjNum, 9);
  lastBlocks& marker = *lastBlocks::instance;
  for (int r = 0; r < 3; ++r) EXPECT_FALSE(marker.marks(r)) << "nine left: row " << r;

  pop(keep.back());
  run_frames(1);
  ASSERT_EQ(tower().leftObjNum, 8);
  EXPECT_TRUE(marker.marks(0));
  EXPECT_FALSE(marker.marks(1)) << "the middle row is empty";
  EXPECT_TRUE(marker.marks(2));
  for (int r : {0, 2})
    EXPECT_NEAR(marker.ar_ring[r]->position().y, tower().ar_obj[keep[r == 0 ? 0 : 5]]->position().y, 1e-4f)
        << "the ring stands at its row";

  for (size_t k = 5; k < 8; ++k) pop(keep[k]);  // the bottom row is emptied
  run_frames(1);
  EXPECT_TRUE(marker.marks(0));
  EXPECT_FALSE(marker.marks(2));
  g().st_game(game::en_game::clear);
  run_frames(1);
  EXPECT_FALSE(marker.marks(0)) << "no marker outside play";
}

TEST_F(PlayAidsTest, AHeldFingerThatAnAdvanceLetGoOfGetsTheHandHint) {
  hold();
  cut();
  hint_lift& hint = hud<hint_lift>();
  run_seconds(1);
  EXPECT_FALSE(hint.shown()) << "the blade follows the finger";
  g().cheatClear();
  run_frames(1);
  ASSERT_EQ(g().stageSub, 2);
  ASSERT_FALSE(p().isDown);
  const float hp = p().hp();
  run_seconds(0.2f);
  EXPECT_FALSE(hint.shown()) << "not at once";
  run_seconds(0.3f);
  EXPECT_TRUE(hint.shown()) << "held and idle";
  EXPECT_FLOAT_EQ(p().hp(), hp) << "and nothing drains meanwhile";
  up();
  EXPECT_FALSE(hint.shown());
  down();
  run_seconds(1);
  EXPECT_TRUE(p().isDown);
  EXPECT_FALSE(hint.shown()) << "a new press takes the blade again";
}

TEST_F(PlayAidsTest, TheFirstRunGuideShowsOnceAndNeverBlocksPlay) {
  hold();
  guide_intro& guide = hud<guide_intro>();
  run_seconds(0.5f);
  ASSERT_TRUE(guide.card->active_self()) << "the first run opens with the guide";
  EXPECT_EQ(guide.tx->get_text(), ui_texts::get("guide_drag"));
  // The card takes no touch: a press on it reaches the game.
  const vec2 on_card = guide.card->get_component<rect_transform>()->screen_rect().center();
  EXPECT_EQ(ui::raycast(on_card), nullptr);
  run_seconds(3);
  EXPECT_EQ(guide.step(), guide_intro::en_step::drag) << "it waits for the first cut";
  cut();
  run_seconds(guide_intro::kDragSeconds + 0.1f);
  EXPECT_EQ(guide.step(), guide_intro::en_step::drag) << "and for a drag: a cut where the press landed is not one";
  for (int i = 0; i < 6; ++i) drag(10, 0);
  run_frames(1);
  EXPECT_EQ(guide.tx->get_text(), ui_texts::get("guide_traps"));
  EXPECT_FALSE(guide_intro::guide_done());
  run_seconds(guide_intro::kTrapsSeconds + 0.1f);
  EXPECT_FALSE(guide.card->active_self());
  EXPECT_TRUE(guide_intro::guide_done());
  EXPECT_EQ(prefs().get_int("guide_done", 0), 1);

  // Never again: not in the next run, nor after the scene is loaded afresh.
  for (int reload = 0; reload < 2; ++reload) {
    SCOPED_TRACE(reload);
    if (reload) {
      start_run();
    } else {
      g().giveUp();
      g().setToGame();
    }
    guide_intro& again = hud<guide_intro>();
    for (int f = 0; f < 120; ++f) {
      run_frames(1);
      ASSERT_FALSE(again.card->active_self()) << "frame " << f;
    }
  }
}

TEST_F(PlayAidsTest, ReducedMotionRemovesTheShake) {
  struct Case {
    const char* name;
    bool reduced;
    std::function<void()> kick;
  };
  const Case cases[] = {
      {"trap cut", false, [this] { cut(box::en_type::trap); }},
      {"boost start", false, [] { pointer::boost_cur(pointer::boost_max); }},
      {"trap cut, reduced motion", true, [this] { cut(box::en_type::trap); }},
      {"boost start, reduced motion", true, [] { pointer::boost_cur(pointer::boost_max); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cam_shake::option_reduceMotion(c.reduced);
    hold();
    Object& cam = *cam_shake::instance->object();
    const vec3 rest = cam.position();
    c.kick();
    float moved = 0;
    for (int f = 0; f < 30; ++f) {
      run_frames(1);
      moved = std::max(moved, (cam.position() - rest).length());
    }
    if (c.reduced) {
      EXPECT_EQ(moved, 0.0f);
    }
    else EXPECT_GT(moved, 0.005f);
    run_seconds(1);
    EXPECT_LT((cam.position() - rest).length(), 1e-5f) << "the camera settles back where it stood";
  }
}

TEST_F(PlayAidsTest, TheGameOverScreenSaysWhatTheRunAdded) {
  prefs().set_int("bestScore", 40);
  hold();
  for (int i = 0; i < 3; ++i) cut();
  EXPECT_EQ(g().runScore(), 3);
  g().st_play(game::en_play::over);
  run_frames(1);
  tx_runScore& line = *find_component<tx_runScore>(ui_manager::getGbj("game/over"));
  EXPECT_EQ(line.tx->get_text(), "+3 this run");
  EXPECT_EQ(tx_runScore::text_for(0), "+0 this run");
  g().giveUp();
  EXPECT_EQ(g().runScore(), 0) << "a new run counts from the score it starts with";
}

}  // namespace
}  // namespace unveil
