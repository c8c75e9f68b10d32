// Only the browser build has a page to talk to.
#if defined(__EMSCRIPTEN__)
#include "app/web_page.h"

#include "platform/clock.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <string>
#include <string_view>

#include "app/report.h"
#include "engine/device/page_safe_area.h"
#include "platform/ui.h"
#include "ui/ui_manager.h"

namespace unveil::web_page {
namespace {
std::function<bool()>& frame_fn() {
  static std::function<bool()> f;
  return f;
}
std::function<void(bool)>& pause_fn() {
  static std::function<void(bool)> f;
  return f;
}
std::function<void(unveil::Report&)>& report_fn() {
  static std::function<void(unveil::Report&)> f;
  return f;
}

void one_frame(void*) {
  if (frame_fn()()) return;
  emscripten_cancel_main_loop();
  EM_ASM({ if (Module.onQuit) Module.onQuit(); });
}

// The page is paused while hidden or while it shows the "turn your phone" screen.
bool hidden = false, turned = false;
void paused_changed() {
  if (pause_fn()) pause_fn()(hidden || turned);
}

EM_BOOL visibility_changed(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  hidden = e->hidden != 0;
  paused_changed();
  return EM_FALSE;
}

void push_key(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
  e.key.keysym.sym = SDLK_ESCAPE;
  SDL_PushEvent(&e);
}
}  // namespace

void run_frames(std::function<bool()> frame) {
  frame_fn() = std::move(frame);
  // 0: at the display's rate (requestAnimationFrame); 1: never return to the caller.
  emscripten_set_main_loop_arg(one_frame, nullptr, 0, 1);
  __builtin_unreachable();
}

double device_pixel_ratio() { return emscripten_get_device_pixel_ratio(); }

void on_visibility(std::function<void(bool)> pause) {
  pause_fn() = std::move(pause);
  emscripten_set_visibilitychange_callback(nullptr, EM_FALSE, visibility_changed);
}

void on_report(std::function<void(Report&)> add) { report_fn() = std::move(add); }

SafeArea safe_area(int pixel_width, int pixel_height) {
  double v[10] = {};
  // The page measures itself (tools/web/page/pre.js); nothing when it cannot yet.
  const int known = EM_ASM_INT({
    var g = Module.pageGeometry && Module.pageGeometry();
    if (!g) return 0;
    HEAPF64.set(g.slice(0, 10), $0 / 8);
    return 1;
  }, v);
  PageGeometry g;
  g.pixel_width = pixel_width;
  g.pixel_height = pixel_height;
  if (known) {
    g.view_width = static_cast<float>(v[0]);
    g.view_height = static_cast<float>(v[1]);
    g.canvas_left = static_cast<float>(v[2]);
    g.canvas_top = static_cast<float>(v[3]);
    g.canvas_width = static_cast<float>(v[4]);
    g.canvas_height = static_cast<float>(v[5]);
    g.inset_top = static_cast<float>(v[6]);
    g.inset_right = static_cast<float>(v[7]);
    g.inset_bottom = static_cast<float>(v[8]);
    g.inset_left = static_cast<float>(v[9]);
  }
  return page_safe_area(g);
}

}  // namespace unveil::web_page

extern "C" {
// The browser's back button: the page calls this, and the game sees its back key (Escape)
// through the same event path as a keyboard's.
EMSCRIPTEN_KEEPALIVE void unveil_web_back() {
  unveil::web_page::push_key(SDL_KEYDOWN);
  unveil::web_page::push_key(SDL_KEYUP);
}

// The page shows (1) or takes away (0) its "turn your phone" screen.
EMSCRIPTEN_KEEPALIVE void unveil_web_turned(int turned) {
  unveil::web_page::turned = turned != 0;
  unveil::web_page::paused_changed();
}

// Where the screens' control at `path` ("quit/panel/bt_quit", from the screens' root) stands:
// "[x, y, width, height]" in the canvas's pixels, origin bottom-left, or "null" when it is not
// shown. For the page's tests, which press controls as a player would. Valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* unveil_web_control(const char* path) {
  static std::string json;
  json = "null";
  unveil::Object* o = unveil::ui_manager::box_ui.get();
  std::string_view rest = path ? path : "";
  while (o && !rest.empty()) {
    const size_t slash = rest.find('/');
    o = o->find_child(rest.substr(0, slash));
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
  }
  auto* rt = o && o->active_in_hierarchy() ? o->get_component<unveil::rect_transform>() : nullptr;
  if (rt) {
    const unveil::Rect r = rt->screen_rect();
    json = "[" + std::to_string(r.x) + ", " + std::to_string(r.y) + ", " + std::to_string(r.w) + ", " +
           std::to_string(r.h) + "]";
  }
  return json.c_str();
}

// The program's report (what --report prints at the end of a desktop run), for the page's tests.
// The text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* unveil_web_report() {
  static std::string json;
  unveil::Report r;
  r.add("frames", static_cast<long long>(unveil::time::frame_count()));
  // Scaled seconds since the scene was loaded: what the game's timed sequences count.
  r.add("scene_seconds", static_cast<double>(unveil::time::time_since_level_load()));
  const unveil::SafeArea a = unveil::device().safe_area();
  r.add_raw("safe_area", "[" + std::to_string(a.x) + ", " + std::to_string(a.y) + ", " + std::to_string(a.width) +
                             ", " + std::to_string(a.height) + "]");
  unveil::run_report_contributors(r);
  if (unveil::web_page::report_fn()) unveil::web_page::report_fn()(r);
  json = r.json();
  return json.c_str();
}
}
#endif
