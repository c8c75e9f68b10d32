/*
 * Builds the screens under the scene's screen root. The registered options wait in g_options until
 * build_ui_layout() finds the root by its ui_manager and passes both to the other overload. That
 * one prepares the canvas and the four basic screens, then calls one builder per screen. Child
 * order under the root decides what draws on top, so the order of these calls matters.
 */
#include "content/ui_layout.h"

#include "content/ui_build.h"
#include "content/ui_layout_parts.h"
#include "platform/log.h"
#include "ui/ui_manager.h"

namespace unveil {
namespace {
ContentOptions g_options;

void stretch(Object* o) {
  auto* rt = o->get_component<rect_transform>();
  if (!rt) rt = o->add_component<rect_transform>();
  rt->stretch();
}
}  // namespace

namespace ui_layout {
void move_to_end(Object* o) {
  Object* parent = o->parent();
  if (!parent) return;
  // Leaving the parent and coming back puts o last among its siblings; hold is only a stop on the
  // way.
  Object* hold = create_object("hold", parent);
  o->set_parent(hold, false);
  o->set_parent(parent, false);
  destroy(hold);
}

Object* safe_node(Object* parent) {
  Object* o = ui_build::node(parent, "safe", ui_build::fill());
  o->add_component<safe_area>();
  return o;
}
}  // namespace ui_layout

void register_ui_layout(const ContentOptions& options) { g_options = options; }

const std::vector<std::string_view>& ui_screen_paths() {
  static const std::vector<std::string_view> paths{"main",     "game",     "game/unpause", "game/pause", "game/over",
                                                   "clear",    "pop_rate", "lang",         "collection", "quit",
                                                   "pop_message/pop"};
  return paths;
}

void build_ui_layout() {
  for (Object* r : scene_roots())
    if (r->get_component<ui_manager>()) {
      build_ui_layout(r, g_options);
      return;
    }
  log_error("ui layout: the scene has no screen root (an object with ui_manager); no screens are built");
}

void build_ui_layout(Object* root, const ContentOptions& options) {
  stretch(root);
  auto* cv = root->add_component<canvas>();
  cv->match_mode = canvas::screen_match::expand;
  ui::add_event_system(*root);

  const char* screens[] = {"main", "game", "clear", "pop_rate"};
  for (const char* name : screens) {
    // A missing screen is logged and made inactive, so the builders below still get an object to
    // fill.
    if (!root->find_child(name)) {
      log_error(std::string("ui layout: the screen root has no \"") + name + "\"; it is made here");
      create_object(name, root)->set_active(false);
    }
    stretch(root->find_child(name));
  }
  // Built first because the main screen takes it as an argument, then moved behind the collection
  // in child order once that exists. The message pop-up is added after the move and so lies above
  // it.
  Object* quit = ui_layout::build_quit(root);
  ui_layout::build_lang(root);
  ui_layout::build_main(root->find_child("main"), quit, options);
  ui_layout::build_game(root->find_child("game"));
  ui_layout::build_clear(root->find_child("clear"));
  ui_layout::build_pop_rate(root->find_child("pop_rate"));
  ui_layout::build_collection(root);
  ui_layout::move_to_end(quit);  // dialogs draw over every screen
  ui_layout::build_pop_message(root);
}

}  // namespace unveil
