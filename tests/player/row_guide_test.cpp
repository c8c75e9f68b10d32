// The row guide: the band stands round the row the blade aims at, wherever the blade's height
// lies within it, and the contact shadow lies on the block the blade is over; both go when the
// run is not live. The band's two tones stand out from every stage's block colours in greyscale.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "blade_fixture.h"
#include "content/meshes.h"
#include "game/boxColl.h"
#include "player/rowGuide.h"

namespace unveil {
namespace {

using testing::BladeTest;

class RowGuideTest : public BladeTest {
 protected:
  Object& band() { return *rowGuide::instance->band; }
  Object& shadow() { return *rowGuide::instance->shadow; }
  /// Drags the blade to height `y` (from wherever it is) and lets the guide follow.
  void aim_at(float y) {
    for (int i = 0; i < 40 && std::fabs(blade().position().y - y) > 1e-3f; ++i) {
      float px = (y - blade().position().y) / (kFrame * pointer::kHeightPerPixel);
      drag(0, std::clamp(px, -90.0f, 90.0f));
    }
    run_frames(1);
  }
};

TEST_F(RowGuideTest, TheBandStandsRoundTheAimedRowNotAtTheBladesHeight) {
  start_run();
  down();
  const float g = map::gapY;
  // Blade heights and the row they aim at: above the top row, between rows, below the bottom.
  struct Case { float y; int row; };
  for (const Case c : {Case{0.4f * g, 0}, Case{-0.4f * g, 0}, Case{-0.6f * g, 1}, Case{-1.4f * g, 1},
                       Case{-1.6f * g, 2}, Case{-2.4f * g, 2}}) {
    SCOPED_TRACE(c.y);
    aim_at(c.y);
    ASSERT_EQ(p().ty_int(), c.row);
    ASSERT_TRUE(band().active_in_hierarchy());
    EXPECT_NEAR(band().position().y, tower().object()->position().y + map::sy - g * static_cast<float>(c.row), 1e-4);
    const float w = tower().ar_width[static_cast<size_t>(c.row)];
    EXPECT_NEAR(band().local_scale().x, w * rowGuide::instance->rz, 1e-4) << "just outside that row's blocks";
  }
}

TEST_F(RowGuideTest, TheShadowFallsOnTheFirstBlockBelowTheBlade) {
  start_run();
  map::gapY = 0.45f;
  down();
  aim_at(1.4f * map::gapY);  // above the tower: nothing cut, the top row aimed at
  ASSERT_EQ(p().ty_int(), 0);
  // The press cut what stood at the blade: turn the tower a little to bring fresh blocks, then
  // stop it (the blade back at x = 0).
  drag(30, 0);
  run_seconds(1.5f);
  drag(-30, 0);
  run_frames(1);
  const vec3 to_blade = vec3{blade().position().x, 0, blade().position().z}.normalized();
  // Row by row, the spot under the blade is emptied: the shadow drops to the next row's block.
  for (int r = 0; r < map::row; ++r) {
    SCOPED_TRACE(r);
    Object* under = rowGuide::block_under_blade(r);
    ASSERT_NE(under, nullptr) << "a fresh row has a block under the blade";
    run_frames(1);
    EXPECT_EQ(rowGuide::shadow_block(), under);
    ASSERT_TRUE(shadow().active_in_hierarchy());
    EXPECT_NEAR(shadow().position().y, under->position().y + 0.5f * map::gapY, 1e-3) << "on its top face";
    EXPECT_GT(dot(vec3{shadow().position().x, 0, shadow().position().z}.normalized(), to_blade), 0.999f);
    under->get_component<box>()->boxColl->pop();
  }
  run_frames(1);
  EXPECT_EQ(rowGuide::shadow_block(), nullptr);
  EXPECT_FALSE(shadow().active_in_hierarchy()) << "nothing left under the blade";
}

TEST_F(RowGuideTest, NeitherShowsOutsideALiveRun) {
  load();
  run_frames(1);
  EXPECT_FALSE(band().active_in_hierarchy()) << "main screen";
  g().setToGame();
  run_frames(1);
  EXPECT_TRUE(band().active_in_hierarchy()) << "in a run";
  g().st_play(game::en_play::over);
  run_frames(1);
  EXPECT_FALSE(band().active_in_hierarchy()) << "game over";
  EXPECT_FALSE(shadow().active_in_hierarchy());
}

float luminance(color c) { return 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b; }
color over(color top, color under) {
  return {top.r * top.a + under.r * (1 - top.a), top.g * top.a + under.g * (1 - top.a),
          top.b * top.a + under.b * (1 - top.a), 1};
}

TEST_F(RowGuideTest, TheBandReadsInGreyscaleOverEveryStagesBlocks) {
  load();
  const MeshData band = make_row_band();
  color dark{1, 1, 1, 0}, light{0, 0, 0, 0};
  for (const color& c : band.colors) {
    if (luminance(c) < luminance(dark)) dark = c;
    if (luminance(c) > luminance(light)) light = c;
  }
  std::vector<Material> palettes = tower().ar_blockMat;
  palettes.insert(palettes.end(), tower().ar_trapMat.begin(), tower().ar_trapMat.end());
  ASSERT_GE(palettes.size(), 2u);
  for (size_t i = 0; i < palettes.size(); ++i) {
    const color block = palettes[i].base_color;
    const float l = luminance(block);
    // The lines are darker than the block, or the fill lightens it: one of the two tones shows.
    const float edge = l - luminance(over(dark, block));
    const float fill = luminance(over(light, block)) - l;
    EXPECT_GT(std::max(edge, fill), 0.2f) << "material " << i << " luminance " << l;
    EXPECT_GT(edge + fill, 0.3f) << "material " << i;
  }
}

}  // namespace
}  // namespace unveil
