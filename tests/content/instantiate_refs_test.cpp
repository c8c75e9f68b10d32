// Every template of the game copies into an instance whose references point at the instance's own
// parts: a component field that still names a part of the template it was copied from is found
// by looking through every copied component's bytes for the template's handles. (References in
// lists, arrays and handlers are pinned by tests/core/instantiate_refs_everywhere_test.cpp.)
#include <algorithm>
#include <cstring>
#include <set>
#include <string>
#include <tuple>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/world.h"
#include "platform/ui.h"
#include "support/game_scene_fixture.h"

namespace unveil::testing {
namespace {

/// The bytes [first, second) of member `m` inside `owner`.
template <class O, class M>
std::pair<size_t, size_t> member_range(const O* owner, const M* m) {
  const size_t at = static_cast<size_t>(reinterpret_cast<const char*>(m) - reinterpret_cast<const char*>(owner));
  return {at, at + sizeof(M)};
}

void handles_of(const Object& o, std::set<std::pair<uint32_t, uint32_t>>& out) {
  out.insert({o.handle_id().index, o.handle_id().generation});
  std::vector<Component*> cs;
  o.get_components_in_children(cs, true);
  for (Component* c : cs) out.insert({c->handle_id().index, c->handle_id().generation});
  for (size_t i = 0; i < o.child_count(); ++i) handles_of(*o.child(i), out);
}

class InstantiateRefsTest : public GameSceneTest {
 protected:
  /// (template, component kind, byte) of every copied field that names a part of its template.
  using Find = std::tuple<std::string, std::string, size_t>;
  std::set<Find> stale_refs(int& scanned) {
    register_content();
    scenes::load_scene_now("game");
    // Every registered template built, then every template the world holds (the layout's own too).
    for (const std::string& path : resources::template_paths()) EXPECT_TRUE(resources::load_template(path)) << path;
    const std::vector<Object*> templates = World::get().template_roots();
    EXPECT_GT(templates.size(), 10u) << "the game's templates";
    std::set<Find> finds;
    for (Object* tmpl : templates) {
      std::set<std::pair<uint32_t, uint32_t>> own;
      handles_of(*tmpl, own);
      // Two copies: a forgotten field names the template in both.
      Object* copies[2] = {instantiate(*tmpl, nullptr), instantiate(*tmpl, nullptr)};
      std::vector<Component*> cs[2];
      for (int k = 0; k < 2; ++k) copies[k]->get_components_in_children(cs[k], true);
      for (size_t i = 0; i < cs[0].size() && i < cs[1].size(); ++i) {
        Component* c = cs[0][i];
        const size_t size = c->object_size();
        EXPECT_GT(size, 0u) << typeid(*c).name();
        // A text's unused buffer keeps bytes that may look like anything: not looked at.
        std::vector<std::pair<size_t, size_t>> texts;
        if (auto* im = component_cast<image>(c)) texts.push_back(member_range(im, &im->sprite.glyph));
        for (size_t at = 0; at + 8 <= size; at += 4) {
          if (std::any_of(texts.begin(), texts.end(), [&](auto r) { return at + 8 > r.first && at < r.second; })) continue;
          uint32_t v[2][2];
          for (int k = 0; k < 2; ++k) std::memcpy(v[k], reinterpret_cast<const unsigned char*>(cs[k][i]) + at, 8);
          if (v[0][0] != 0 && v[0][0] == v[1][0] && v[0][1] == v[1][1] && own.count({v[0][0], v[0][1]}))
            finds.insert({tmpl->name(), typeid(*c).name(), at});
        }
        ++scanned;
      }
      destroy(copies[0]);
      destroy(copies[1]);
    }
    return finds;
  }
};

TEST_F(InstantiateRefsTest, NoCopiedComponentStillNamesAPartOfItsTemplate) {
  int scanned = 0;
  const std::set<Find> finds = stale_refs(scanned);
  for (const Find& f : finds)
    ADD_FAILURE() << std::get<0>(f) << ": a " << std::get<1>(f) << " copied from it still names a part of the template (byte "
                  << std::get<2>(f) << ")";
  EXPECT_GT(scanned, 40) << "components looked through";
}

}  // namespace
}  // namespace unveil::testing
