// The veil over a statue not yet won covers the whole statue: every vertex of every statue's
// model lies inside the drape as the collection screen sizes and places it.
#include <algorithm>
#include <cmath>
#include <vector>

#include "collection/ui_statue.h"
#include "content/collection_meshes.h"
#include "content/meshes.h"
#include "engine/core/input_state.h"
#include "game/statue.h"
#include "ui/ui_fixture.h"

namespace unveil::testing {
namespace {

class VeilFitTest : public ScreensTest {};

/// The drape's radius at height y (mesh units): the narrowest point of the rings around y.
float drape_radius_at(const MeshData& drape, float y) {
  float below = -1e9f, above = 1e9f;
  for (const vec3& p : drape.positions) {
    if (p.y <= y) below = std::max(below, p.y);
    if (p.y >= y) above = std::min(above, p.y);
  }
  float r = 1e9f;
  for (const vec3& p : drape.positions)
    if (std::fabs(p.y - below) < 1e-5f || std::fabs(p.y - above) < 1e-5f) r = std::min(r, std::sqrt(p.x * p.x + p.z * p.z));
  return below < -1e8f || above > 1e8f ? 0 : r;
}

TEST_F(VeilFitTest, EveryVeiledStatueLiesWhollyInsideItsDrape) {
  load(5);
  input::queue_pointer_down(1, centre(control("main", "bt_statue")));
  run_frames(1);
  input::queue_pointer_up(1, centre(control("main", "bt_statue")));
  run_frames(4);
  ASSERT_TRUE(ui_manager::isOpen("collection"));
  Object* column = ui_statue::instance->tr_3d.get();
  ASSERT_EQ(column->child_count(), 12u);
  const MeshData drape = make_drape();
  for (size_t i = 0; i < column->child_count(); ++i) {
    Object* inst = column->child(i);
    SCOPED_TRACE(inst->name());
    const int n = std::stoi(inst->name().substr(6));
    statue* st = inst->get_component<statue>();
    Object* veil = inst->find_child("collectVeil");
    ASSERT_NE(veil, nullptr);
    Object* model = st->isSmr ? st->smr()->object() : st->mr()->object();
    // From the model's own space into the veil's.
    const mat4 to_veil = veil->local_to_world().inverse() * model->local_to_world();
    int outside = 0;
    float worst = 0;
    for (const vec3& v : build_statue_mesh(n).positions) {
      const vec3 p = to_veil.transform_point(v);
      const float r = std::sqrt(p.x * p.x + p.z * p.z);
      const bool in = p.y >= kDrapeHem && p.y <= kDrapeTop && r <= drape_radius_at(drape, p.y);
      if (!in) {
        ++outside;
        worst = std::max(worst, r - drape_radius_at(drape, p.y));
      }
    }
    EXPECT_EQ(outside, 0) << "vertices poking through; worst by " << worst << " drape units";
  }
}

}  // namespace
}  // namespace unveil::testing
