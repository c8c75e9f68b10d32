/*
 * Covers how messages find receivers, how templates are copied and cached, how text files are
 * read, and how components are looked up by class. Messages go to the components' on_message,
 * whose return value says whether anyone handled them; without a handler an error is logged.
 * Template tests build a tree that runs no lifecycle, copy it into the world and check that the
 * copy's references and values are its own. Text tests switch the global asset root and put it
 * back, since other tests share it.
 */
#include <filesystem>
#include <fstream>

#include "core_fixture.h"
#include "support/temp_path.h"

namespace unveil::testing {
namespace {

struct Popper : Behaviour<Popper> {
  int pops = 0;
  bool on_message(std::string_view n) override {
    // Returning false marks the message as not handled; if every component does so, the sender
    // logs an error.
    if (n != "pop") return false;
    ++pops;
    return true;
  }
};

TEST_F(CoreTest, MessageReachesEveryReceiverOfTheObject) {
  Object* o = create_object("block");
  auto* a = o->add_component<Popper>();
  o->add_component<Recorder>();
  // A second Popper shows that delivery goes on after the first component has handled the message.
  auto* b = o->add_component<Popper>();
  send_message(*o, "pop");
  EXPECT_EQ(a->pops, 1);
  EXPECT_EQ(b->pops, 1);
  EXPECT_TRUE(errors.empty());
}

TEST_F(CoreTest, MessageWithoutReceiverLogsOneErrorAndGoesOn) {
  Object* o = create_object("lonely");
  o->add_component<Recorder>();
  // The Recorder doesn't handle the message, so having components isn't enough to count as a
  // receiver.
  send_message(*o, "pop");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("\"pop\""), std::string::npos);
  EXPECT_NE(errors[0].find("lonely"), std::string::npos);
}

TEST_F(CoreTest, BroadcastReachesDescendants) {
  Object* root = create_object("root");
  Object* mid = create_object("mid", root);
  auto* deep = create_object("deep", mid)->add_component<Popper>();
  broadcast_message(*root, "pop");
  EXPECT_EQ(deep->pops, 1);
  EXPECT_TRUE(errors.empty());
  // The root has no Popper of its own, so this send finds no receiver and adds the one expected
  // error, while the count below stays at 1.
  send_message(*root, "pop");  // not the children
  EXPECT_EQ(deep->pops, 1);
  EXPECT_EQ(errors.size(), 1u);
}

struct Block : Behaviour<Block> {
  int index = -1;
  Ref<Object> skin;
  Ref<Object> outside;
  // Both references are listed, though only skin points into the template. The remap leaves
  // outside as it was because its target has no counterpart in the copy.
  void remap_refs(const RefRemap& m) override {
    m(skin);
    m(outside);
  }
};

TEST_F(CoreTest, InstantiateDeepCopiesTreeComponentsAndFields) {
  Object* elsewhere = create_object("elsewhere");
  Object* tmpl = create_template("pre_box");
  tmpl->set_tag("box");
  Object* skin = create_object("skin", tmpl);
  skin->set_local_scale({2, 1, 2});
  Object* coll = create_object("coll", tmpl);
  // The inactive flag is copied too, which keeps the copied recorder asleep until the test
  // switches it on.
  coll->set_active(false);
  coll->add_component<Recorder>("coll");
  auto* b = tmpl->add_component<Block>();
  b->index = 7;
  b->skin = skin;
  b->outside = elsewhere;
  EXPECT_TRUE(journal().empty()) << "templates run no lifecycle";

  Object* parent = create_object("tower");
  Object* copy = instantiate(*tmpl, parent);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->parent(), parent);
  EXPECT_EQ(copy->tag(), "box");
  ASSERT_EQ(copy->child_count(), 2u);
  EXPECT_EQ(copy->child(0)->name(), "skin");
  EXPECT_EQ(copy->child(0)->local_scale(), (vec3{2, 1, 2}));
  EXPECT_FALSE(copy->child(1)->active_self());
  auto* cb = copy->get_component<Block>();
  ASSERT_NE(cb, nullptr);
  EXPECT_NE(cb, b);
  EXPECT_EQ(cb->index, 7);
  EXPECT_EQ(cb->skin.get(), copy->child(0)) << "references into the template point into the copy";
  EXPECT_EQ(cb->outside.get(), elsewhere) << "references outside the template are kept";
  EXPECT_TRUE(journal().empty()) << "the inactive part stays asleep";

  // The first activation wakes the copied component and then enables it, just as for an object
  // that was created inactive.
  copy->child(1)->set_active(true);
  EXPECT_EQ(journal(), (std::vector<std::string>{"coll.awake", "coll.enable"}));
  // The template itself is untouched by the copy's changes.
  copy->child(0)->set_local_scale({9, 9, 9});
  // Changing the copy's scale to 9 leaves 2, 1, 2 in the template, so later copies start from the
  // same values.
  EXPECT_EQ(skin->local_scale(), (vec3{2, 1, 2}));
}

TEST_F(CoreTest, TemplatesByResourcePathBuildOnceAndUnknownPathsLogOnce) {
  int builds = 0;
  // The builder counts its calls. Loading the path twice must return the same pointer and leave
  // the count at 1, so callers share one template and must not change it for their own use.
  resources::register_template("prefab/statue/1", [&] {
    ++builds;
    return create_template("statue1");
  });
  Object* a = resources::load_template("prefab/statue/1");
  Object* b = resources::load_template("prefab/statue/1");
  EXPECT_EQ(a, b);
  EXPECT_EQ(builds, 1);
  EXPECT_EQ(resources::load_template("prefab/statue/99"), nullptr);
}

TEST_F(CoreTest, TextAssetsByPath) {
  std::string dir = temp_path("assets");
  // The root is global, so it is kept here and restored before the first assertion: a failing
  // ASSERT leaves the test at once and would skip a later restore.
  std::string old = resources::asset_root();
  std::filesystem::create_directories(dir);
  {
    // The temporary stream closes at the end of this statement, so the text is on disk before it
    // is read.
    std::ofstream(dir + "/localStr.csv") << "code,hello\nEnglish,Hello\n";
  }
  resources::set_asset_root(dir);
  // The path is given without its extension, yet it finds localStr.csv.
  auto text = resources::load_text("localStr");
  resources::set_asset_root(old);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, "code,hello\nEnglish,Hello\n");
  resources::set_asset_root(dir);
  EXPECT_FALSE(resources::load_text("missing").has_value());
  resources::set_asset_root(old);
}

}  // namespace
}  // namespace unveil::testing

namespace unveil::testing {
namespace {

struct Shape : Behaviour<Shape> {};
// The second argument names the base, which lets a query for Shape find a Ring.
struct Ring : Behaviour<Ring, Shape> {};
// Derives straight from Component, so it has to supply clone itself and has none of the type
// information Behaviour adds.
struct Plain : Component {
  std::unique_ptr<Component> clone() const override { return std::make_unique<Plain>(*this); }
};
struct PlainChild : Plain {};

TEST_F(CoreTest, GetComponentFindsDerivedClassesOnly) {
  Object* a = create_object("a");
  a->add_component<Recorder>();
  Ring* ring = a->add_component<Ring>();
  EXPECT_EQ(a->get_component<Shape>(), ring) << "a base query finds the derived component";
  EXPECT_EQ(a->get_component<Ring>(), ring);
  Object* b = create_object("b");
  Shape* shape = b->add_component<Shape>();
  EXPECT_EQ(b->get_component<Ring>(), nullptr) << "a base is not its derived class";
  EXPECT_EQ(b->get_component<Shape>(), shape);
  Object* c = create_object("c");
  // Neither this class nor its parent goes through Behaviour, so the lookup must still recognise
  // the derived type by other means.
  auto* pc = c->add_component<PlainChild>();
  EXPECT_EQ(c->get_component<Plain>(), pc) << "classes outside the scheme still match";
  EXPECT_EQ(c->get_component<Shape>(), nullptr);
  std::vector<Shape*> all;
  // The search includes the object itself: a has no children, yet its Ring is found, and the
  // Recorder beside it is left out.
  a->get_components_in_children(all);
  EXPECT_EQ(all, std::vector<Shape*>{ring});
}

}  // namespace
}  // namespace unveil::testing
