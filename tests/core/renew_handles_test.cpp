// What a pool needs of the scene: new handles for an object that lives on, and a move to the end of
// its siblings.
#include "core/core_fixture.h"

namespace unveil::testing {
namespace {

struct Part : Behaviour<Part> {
  Ref<Object> inside;   // an object of its own tree
  Ref<Object> outside;  // anything else
  void remap_refs(const RefRemap& m) override {
    m(inside);
    m(outside);
  }
};

TEST_F(CoreTest, RenewedHandlesLeaveOldRefsEmptyAndRepointTheTreesOwn) {
  Object* other = create_object("other");
  Object* root = create_object("root");
  Object* child = create_object("child", root);
  auto* part = root->add_component<Part>();
  part->inside = child;
  part->outside = other;
  Ref<Object> old_root(root), old_child(child), old_other(other);
  Ref<Part> old_part(part);

  renew_handles(*root);
  EXPECT_FALSE(old_root) << "as if destroyed";
  EXPECT_FALSE(old_child);
  EXPECT_EQ(Ref<Object>(root).get(), root) << "a new Ref names it";
  EXPECT_EQ(part->inside.get(), child) << "its own parts still reach each other";
  EXPECT_EQ(part->outside.get(), other);
  EXPECT_TRUE(old_other);
  EXPECT_EQ(old_part.get(), part) << "components keep theirs";
}

TEST_F(CoreTest, LastSiblingMovesAnObjectAfterTheOthersOfItsParent) {
  Object* parent = create_object("parent");
  Object* a = create_object("a", parent);
  Object* b = create_object("b", parent);
  Object* c = create_object("c", parent);
  a->set_as_last_sibling();
  EXPECT_EQ(parent->child(0), b);
  EXPECT_EQ(parent->child(1), c);
  EXPECT_EQ(parent->child(2), a);
  Object* first_root = scene_roots().front();
  first_root->set_as_last_sibling();
  EXPECT_EQ(scene_roots().back(), first_root) << "roots too";
}

}  // namespace
}  // namespace unveil::testing
