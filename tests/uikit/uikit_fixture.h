#pragma once
// A canvas on a headless screen of a chosen size, and helpers that build UI elements under it.
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/input_state.h"
#include "engine/core/install.h"
#include "engine/core/new_game.h"
#include "engine/core/world.h"
#include "engine/headless/headless_device.h"
#include "engine/ui/ui_painter.h"
#include "engine/ui/event_system.h"
#include "platform/input.h"
#include "platform/log.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace unveil::testing {

class UiTest : public ::testing::Test {
 public:
  void SetUp() override {
    reset_game_state();
    set_log_quiet(true);
    screen(720, 1280);
    install_device(&device_);
    root = create_object("canvas");
    root->add_component<rect_transform>();
    cv = root->add_component<canvas>();
    events = root->add_component<event_system>();
  }
  void TearDown() override {
    World::get().reset();
    input::reset();
    ui::reset_input();
    install_device(nullptr);
    set_log_quiet(false);
  }
  void screen(int w, int h) { device_.set_screen(w, h); }
  void frames(int n = 1) {
    for (int i = 0; i < n; ++i) World::get().frame(1.0f / 60);
  }
  /// A rectangle with point anchors at `anchor`, pivot `pivot`, position and size.
  Object* rect(Object* parent, const char* name, vec2 anchor, vec2 pivot, vec2 pos, vec2 size) {
    Object* o = create_object(name, parent);
    auto* rt = o->add_component<rect_transform>();
    rt->anchor_min = rt->anchor_max = anchor;
    rt->pivot = pivot;
    rt->anchored_position = pos;
    rt->size_delta = size;
    return o;
  }
  /// A centred square button of `size` units at `pos` (from the canvas centre) that counts clicks.
  button* make_button(Object* parent, const char* name, vec2 pos, float size, int* clicks) {
    Object* o = rect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, pos, {size, size});
    o->add_component<image>();
    auto* b = o->add_component<button>();
    if (clicks) b->on_click.add([clicks] { ++*clicks; });
    return b;
  }
  static vec2 center_px(const Object* o) { return o->get_component<rect_transform>()->screen_rect().center(); }

  HeadlessDevice device_;
  Object* root = nullptr;
  canvas* cv = nullptr;
  event_system* events = nullptr;
};

/// The canvas painted by a UI painter over a headless renderer (quads and draw calls, no pixels).
class PaintTest : public UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    renderer = make_headless_renderer();
    painter = std::make_unique<UiPainter>(*renderer);
  }
  void TearDown() override {
    painter.reset();
    renderer.reset();
    UiTest::TearDown();
  }
  RenderList paint() {
    RenderList list;
    painter->paint(list, device_.screen_width(), device_.screen_height());
    return list;
  }
  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<UiPainter> painter;
};

}  // namespace unveil::testing
