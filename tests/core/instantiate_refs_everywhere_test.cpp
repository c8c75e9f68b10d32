// A copy's references to parts of its template point into the copy wherever the component keeps
// them: in a field, a list, a list of structs, an array, an optional, a handler's capture, or set
// by a hand-written copy constructor. A component whose remap_refs leaves one of them out is
// reported by name (its copy is still right); one that lists them all is not.
#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core_fixture.h"
#include "platform/ui.h"

namespace unveil::testing {
namespace {

struct Row {
  Ref<Object> face;
  int n = 0;
};

struct Holder : Behaviour<Holder> {
  Ref<Object> field;
  std::vector<Ref<Object>> list;
  std::vector<Row> rows;
  std::array<Ref<Object>, 2> pair;
  std::optional<Ref<Object>> maybe;
  std::function<Object*()> handler;
  event_list<> on_fire;
  Ref<Object> outside;
};

/// Copies its reference through a temporary and by assignment, as a hand-written copy might, and
/// forgets to list it.
struct HandCopied : Behaviour<HandCopied> {
  Ref<Object> target;
  HandCopied() = default;
  HandCopied(const HandCopied& o) : Behaviour<HandCopied>(o) {
    Ref<Object> tmp = o.target;
    target = tmp;
  }
};

/// The Refs of Holder a list can reach, all listed.
struct Listed : Behaviour<Listed> {
  Ref<Object> field;
  std::vector<Ref<Object>> list;
  std::vector<Row> rows;
  std::array<Ref<Object>, 2> pair;
  void remap_refs(const RefRemap& m) override {
    m(field);
    for (auto& r : list) m(r);
    for (auto& r : rows) m(r.face);
    for (auto& r : pair) m(r);
  }
};

size_t reports_of(const std::vector<std::string>& errors, std::string_view kind) {
  return static_cast<size_t>(std::count_if(errors.begin(), errors.end(), [&](const std::string& e) {
    return e.find("remap_refs leaves out") != std::string::npos && e.find(kind) != std::string::npos;
  }));
}

TEST_F(CoreTest, ACopyPointsAtItsOwnPartsWhereverItsComponentsKeepThem) {
  Object* elsewhere = create_object("elsewhere");
  Object* tmpl = create_template("t");
  Object* a = create_object("a", tmpl);
  Object* b = create_object("b", a);
  auto* h = tmpl->add_component<Holder>();
  h->field = b;
  h->list = {a, b, elsewhere};
  h->rows = {{a, 1}, {b, 2}};
  h->pair = {b, tmpl};
  h->maybe = a;
  Ref<Object> captured = b;
  h->handler = [captured] { return captured.get(); };
  Object* fired = nullptr;
  h->on_fire.add([captured, &fired] { fired = captured.get(); });
  h->outside = elsewhere;
  b->add_component<HandCopied>()->target = a;
  auto* l = a->add_component<Listed>();
  l->field = b;
  l->list = {a, b};
  l->rows = {{b, 1}};
  l->pair = {tmpl, a};

  Object* copy = instantiate(*tmpl);
  ASSERT_NE(copy, nullptr);
  Object* ca = copy->find_child("a");
  ASSERT_NE(ca, nullptr);
  Object* cb = ca->find_child("b");
  ASSERT_NE(cb, nullptr);
  auto* ch = copy->get_component<Holder>();
  ASSERT_NE(ch, nullptr);
  EXPECT_EQ(ch->field.get(), cb);
  ASSERT_EQ(ch->list.size(), 3u);
  EXPECT_EQ(ch->list[0].get(), ca);
  EXPECT_EQ(ch->list[1].get(), cb);
  EXPECT_EQ(ch->list[2].get(), elsewhere) << "a reference outside the template is kept";
  ASSERT_EQ(ch->rows.size(), 2u);
  EXPECT_EQ(ch->rows[0].face.get(), ca);
  EXPECT_EQ(ch->rows[1].face.get(), cb);
  EXPECT_EQ(ch->rows[1].n, 2);
  EXPECT_EQ(ch->pair[0].get(), cb);
  EXPECT_EQ(ch->pair[1].get(), copy) << "the template's root is the copy's root";
  ASSERT_TRUE(ch->maybe.has_value());
  EXPECT_EQ(ch->maybe->get(), ca);
  EXPECT_EQ(ch->handler(), cb) << "a handler's capture";
  ch->on_fire.invoke();
  EXPECT_EQ(fired, cb) << "an event list's handler's capture";
  EXPECT_EQ(ch->outside.get(), elsewhere);
  auto* hc = cb->get_component<HandCopied>();
  ASSERT_NE(hc, nullptr);
  EXPECT_EQ(hc->target.get(), ca) << "a reference set by a hand-written copy";

  auto* cl = ca->get_component<Listed>();
  ASSERT_NE(cl, nullptr);
  EXPECT_EQ(cl->field.get(), cb);
  EXPECT_EQ(cl->list[1].get(), cb);
  EXPECT_EQ(cl->rows[0].face.get(), cb);
  EXPECT_EQ(cl->pair[0].get(), copy);

  EXPECT_EQ(reports_of(errors, "Holder"), 1u) << "Holder lists none of its references: told once";
  EXPECT_EQ(reports_of(errors, "Listed"), 0u) << "a complete list";
  EXPECT_EQ(reports_of(errors, "HandCopied"), 1u) << "a Ref assigned in a hand-written copy is seen too";

  // The template keeps its own.
  EXPECT_EQ(h->field.get(), b);
  EXPECT_EQ(h->list[0].get(), a);
  EXPECT_EQ(h->handler(), b);
}

TEST_F(CoreTest, RefsMadeOutsideACopyAreLeftAlone) {
  // The noting is scoped to instantiate: copying a Ref elsewhere changes nothing.
  Object* tmpl = create_template("t");
  Object* part = create_object("part", tmpl);
  Ref<Object> r = part;
  std::vector<Ref<Object>> v(3, r);
  Object* copy = instantiate(*tmpl);
  ASSERT_NE(copy, nullptr);
  for (auto& e : v) EXPECT_EQ(e.get(), part);
  std::vector<Ref<Object>> w = v;
  EXPECT_EQ(w[2].get(), part);
}

}  // namespace
}  // namespace unveil::testing
