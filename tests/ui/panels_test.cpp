// Panels, platform-only objects and links.
#include "ui/Panel.h"
#include "ui/androidOnly.h"
#include "ui/iosOnly.h"
#include "ui/urlLink.h"
#include "ui/urlLink_platform.h"
#include "uikit/uikit_fixture.h"

namespace unveil::testing {
namespace {

// Checks panels, platform-bound objects and links through their visible results: active flags,
// rectangles, opened addresses and logged warnings. Panels come from a helper that sets their
// options before their start-up steps apply them, while the platform components act when a frame
// runs. The simulated device supplies the platform name and records opened addresses, so a test
// can switch platform midway and see which objects or links respond.
class PanelsTest : public UiTest {
 protected:
  /// A panel at some offsets inside a 400 x 300 parent, built as a scene builds it.
  Panel* make_panel(bool start_show, bool auto_zero = true) {
    // The batch lasts until the helper returns, so startShow and autoZero, assigned after
    // add_component, are in place when the panel starts.
    BuildBatch batch;
    Object* parent = rect(root, "parent", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
    Object* o = rect(parent, "panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {30, -20}, {120, 80});
    auto* rt = o->get_component<rect_transform>();
    // The anchors span 80 % by 60 % of the parent, 320 x 180 of 400 x 300. The 120 x 80 size given
    // above adds to that unless autoZero clears it.
    rt->anchor_min = {0.1f, 0.2f};
    rt->anchor_max = {0.9f, 0.8f};
    auto* p = o->add_component<Panel>();
    p->startShow = start_show;
    p->autoZero = auto_zero;
    return p;
  }
};

TEST_F(PanelsTest, APanelStartsHiddenUnlessMarkedAndFillsItsAnchors) {
  Panel* hidden = make_panel(false);
  EXPECT_FALSE(hidden->object()->active_self());
  EXPECT_FALSE(hidden->isShow());

  Panel* shown = make_panel(true);
  EXPECT_TRUE(shown->object()->active_self());
  EXPECT_TRUE(shown->isShow());
  Rect r = shown->object()->get_component<rect_transform>()->rect();
  Rect pr = shown->object()->parent()->get_component<rect_transform>()->rect();
  EXPECT_NEAR(r.x, pr.x + 0.1f * pr.w, 1e-3f);
  EXPECT_NEAR(r.y, pr.y + 0.2f * pr.h, 1e-3f);
  EXPECT_NEAR(r.w, 0.8f * pr.w, 1e-3f);
  EXPECT_NEAR(r.h, 0.6f * pr.h, 1e-3f);

  Panel* kept = make_panel(true, false);
  // With the offsets kept, the width is 320 + 120 = 440.
  EXPECT_NEAR(kept->object()->get_component<rect_transform>()->rect().w, 0.8f * 400 + 120, 1e-3f)
      << "without autoZero the offsets stay";
}

TEST_F(PanelsTest, ShowSetsTheFlagOnlyAndWritingFalseHidesWhateverTheState) {
  Panel* p = make_panel(false);
  p->show();
  EXPECT_TRUE(p->isShow());
  EXPECT_FALSE(p->object()->active_self()) << "show leaves the object as it is";
  p->object()->set_active(true);
  p->isShow(false);
  EXPECT_FALSE(p->object()->active_self());
  EXPECT_FALSE(p->isShow());
  p->isShow(false);
  EXPECT_FALSE(p->isShow());

  Panel* q = make_panel(true);
  q->isShow(true);  // already shown: the object goes inactive, the flag stays
  EXPECT_FALSE(q->object()->active_self());
  EXPECT_TRUE(q->isShow());
}

TEST_F(PanelsTest, IosOnlyObjectsLeaveBeforeTheFirstFrameAndAndroidOnlyOnesStay) {
  Object* gone = create_object("gone", root);
  gone->add_component<iosOnly>()->bl_destroy = true;
  // The Ref turns false once the object is destroyed, which the raw pointer could not tell.
  Ref<Object> gone_ref = gone;
  Object* off = create_object("off", root);
  off->add_component<iosOnly>();
  Object* kept = create_object("kept", root);
  // bl_destroy is set here too, so survival shows that the platform decides first and the flag
  // only picks how a mismatched object leaves.
  kept->add_component<androidOnly>()->bl_destroy = true;
  frames(1);
  EXPECT_FALSE(gone_ref) << "destroyed";
  EXPECT_FALSE(off->active_self());
  // The platform check is not repeated every frame, or this object would be hidden again.
  off->set_active(true);
  frames(1);
  EXPECT_TRUE(off->active_self()) << "it can be shown again";
  EXPECT_TRUE(kept->active_self());

  device_.set_platform_name("ios");
  Object* ios = create_object("ios", root);
  ios->add_component<iosOnly>();
  Object* android = create_object("android", root);
  android->add_component<androidOnly>();
  frames(1);
  EXPECT_TRUE(ios->active_self());
  EXPECT_FALSE(android->active_self());
}

TEST_F(PanelsTest, LinksOpenOnlyWebAddresses) {
  struct Case { const char* url; bool opened; };
  // The scheme matches in either case; another scheme, a missing host or a space is refused.
  const Case cases[] = {{"https://www.example.org/unveil", true}, {"HTTP://example.org", true},
                        {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
                        {"https://", false}, {"https://example.org/a b", false}, {"; rm -rf /", false}};
  std::vector<std::string> warnings;
  set_log_sink([&](LogLevel l, std::string_view line) {
    if (l == LogLevel::warning) warnings.emplace_back(line);
  });
  Object* o = create_object("link", root);
  auto* link = o->add_component<urlLink>();
  size_t opened = 0;
  for (const auto& c : cases) {
    link->url = c.url;
    // The log keeps growing over the cases, so each one compares against the count before its own
    // call.
    size_t warned = warnings.size();
    link->link();
    if (c.opened) ++opened;
    EXPECT_EQ(device_.opened_urls().size(), opened) << c.url;
    EXPECT_EQ(warnings.size() > warned, !c.opened) << c.url << ": a refusal is logged";
  }
  auto* plat = o->add_component<urlLink_platform>();
  plat->url_android = "https://www.example.org/android";
  plat->url_ios = "https://www.example.org/ios";
  plat->link();
  EXPECT_EQ(device_.opened_urls().back(), "https://www.example.org/android");
  // The same component now yields the other address, so the platform is read at each link() and
  // not stored when the component is added.
  device_.set_platform_name("ios");
  plat->link();
  EXPECT_EQ(device_.opened_urls().back(), "https://www.example.org/ios");
  // The sink refers to the local warnings vector and must be removed before that goes out of
  // scope.
  set_log_sink({});
}

}  // namespace
}  // namespace unveil::testing
