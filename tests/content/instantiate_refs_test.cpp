// Every template of the game copies into an instance whose references point at the instance's own
// parts, and every component's remap_refs lists every Ref it holds: instantiate checks each list
// against the Refs the copy really made (fields, lists, lists of structs) and reports the
// component whose list leaves one out.
#include <algorithm>
#include <string>
#include <vector>

#include "engine/core/world.h"
#include "support/game_scene_fixture.h"

namespace unveil::testing {
namespace {

using InstantiateRefsTest = GameSceneTest;

TEST_F(InstantiateRefsTest, EveryComponentsListNamesEveryReferenceItHolds) {
  register_content();
  scenes::load_scene_now("game");
  // Every registered template built, then every template the world holds (the layout's own too).
  for (const std::string& path : resources::template_paths()) EXPECT_TRUE(resources::load_template(path)) << path;
  const std::vector<Object*> templates = World::get().template_roots();
  EXPECT_GT(templates.size(), 10u) << "the game's templates";
  log.clear();
  size_t components = 0;
  for (Object* tmpl : templates) {
    Object* copy = instantiate(*tmpl, nullptr);
    ASSERT_NE(copy, nullptr) << tmpl->name();
    std::vector<Component*> cs;
    copy->get_components_in_children(cs, true);
    components += cs.size();
    destroy(copy);
  }
  for (const std::string& line : log)
    EXPECT_EQ(line.find("remap_refs leaves out"), std::string::npos) << line;
  EXPECT_GT(components, 40u) << "components copied";
}

}  // namespace
}  // namespace unveil::testing
