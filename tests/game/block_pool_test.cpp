// The tower's pool: blocks that left play are placed again at a rebuild, and stand exactly as the
// fresh copies of their templates stood, whichever kind they were before.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/box.h"
#include "game/boxColl.h"
#include "platform/physics.h"
#include "platform/render.h"
#include "support/game_scene_fixture.h"

namespace unveil::testing {
namespace {

/// What a block's make-up and placement look like, part by part.
struct Look {
  std::string name, tag;
  box::en_type type{};
  MeshId mesh;
  vec3 root_scale, skin_scale, coll_scale, mesh_scale;
  bool kinematic = false, volume_on = false, popped = true;
};

Look look_of(const box& b) {
  Look l;
  l.name = b.object()->name();
  l.tag = b.tr_coll->tag();
  l.type = b.st_type;
  l.mesh = b.mr->mesh;
  l.root_scale = b.object()->local_scale();
  l.skin_scale = b.skin->local_scale();
  l.coll_scale = b.tr_coll->local_scale();
  l.mesh_scale = b.mr->object()->local_scale();
  l.kinematic = b.boxColl->rigid->is_kinematic();
  l.volume_on = b.boxColl->coll->enabled() && b.boxColl->coll->backend_id != 0;
  l.popped = b.boxColl->popped();
  return l;
}

void expect_same(const Look& got, const Look& want, int n) {
  EXPECT_EQ(got.name, want.name) << n;
  EXPECT_EQ(got.tag, want.tag) << n;
  EXPECT_EQ(got.type, want.type) << n;
  EXPECT_EQ(got.mesh.index, want.mesh.index) << n;
  EXPECT_EQ(got.root_scale, want.root_scale) << n;
  EXPECT_EQ(got.skin_scale, want.skin_scale) << n;
  EXPECT_EQ(got.coll_scale, want.coll_scale) << n;
  EXPECT_EQ(got.mesh_scale, want.mesh_scale) << n;
  EXPECT_TRUE(got.kinematic) << n;
  EXPECT_TRUE(got.volume_on) << n;
  EXPECT_FALSE(got.popped) << n;
}

class BlockPoolTest : public GameSceneTest {
 protected:
  void pop_all() {
    for (Ref<Object>& r : tower().ar_obj)
      if (r) r->get_component<box>()->boxColl->pop();
  }
  std::vector<Object*> blocks() {
    std::vector<Object*> out;
    for (Ref<Object>& r : tower().ar_obj) out.push_back(r.get());
    return out;
  }
};

TEST_F(BlockPoolTest, BlocksPlacedAgainStandAsFreshCopiesOfTheirKind) {
  load();
  const std::vector<Object*> zeroth = blocks();
  g().stageSub = 2;
  pop_all();
  tower().nextSub();  // every block popped and still falling: 108 fresh copies
  run_frames(1);
  std::map<std::pair<int, box::en_type>, Look> fresh;  // by row and kind
  const std::vector<Object*> first = blocks();
  std::map<Object*, box::en_type> kind_before;
  for (int n = 0; n < 108; ++n) {
    fresh.emplace(std::pair{n / 36, tower().ar_boxType[n]}, look_of(*first[n]->get_component<box>()));
    kind_before[first[n]] = tower().ar_boxType[n];
  }
  ASSERT_EQ(fresh.size(), 6u) << "both kinds in every row";

  pop_all();
  run_seconds(boxColl::kFallSeconds + 0.1f);  // the first 108 have left play
  for (Object* o : first) {
    ASSERT_FALSE(o->active_self()) << "kept switched off";
    EXPECT_TRUE(o->parent() == tower().object());
  }
  tower().nextSub();  // the same sub-stage again, from the kept blocks
  run_frames(1);

  std::set<Object*> kept(first.begin(), first.end());
  kept.insert(zeroth.begin(), zeroth.end());
  const std::vector<Object*> now = blocks();
  int changed_kind = 0;
  for (int n = 0; n < 108; ++n) {
    ASSERT_TRUE(now[n]) << n;
    EXPECT_TRUE(kept.count(now[n])) << "block " << n << " is a new copy, not a kept one";
    const box::en_type type = tower().ar_boxType[n];
    if (auto k = kind_before.find(now[n]); k != kind_before.end()) changed_kind += k->second != type;
    expect_same(look_of(*now[n]->get_component<box>()), fresh.at({n / 36, type}), n);
  }
  EXPECT_GT(changed_kind, 0) << "some kept blocks changed kind";
  EXPECT_EQ(boxColl::falling_count(), 0u) << "kept blocks left the list of falling ones";
}

}  // namespace
}  // namespace unveil::testing
