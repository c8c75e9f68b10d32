// Only the browser build has a page to talk to.
#if defined(__EMSCRIPTEN__)
#include "app/web_page.h"

#include "platform/clock.h"

#include <SDL.h>
#include <emscripten.h>
#include <emscripten/html5.h>

#include <string>

#include "app/report.h"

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

EM_BOOL visibility_changed(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  if (pause_fn()) pause_fn()(e->hidden != 0);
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

}  // namespace unveil::web_page

extern "C" {
// The browser's back button: the page calls this, and the game sees its back key (Escape)
// through the same event path as a keyboard's.
EMSCRIPTEN_KEEPALIVE void unveil_web_back() {
  unveil::web_page::push_key(SDL_KEYDOWN);
  unveil::web_page::push_key(SDL_KEYUP);
}

// The program's report (what --report prints at the end of a desktop run), for the page's tests.
// The text stays valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* unveil_web_report() {
  static std::string json;
  unveil::Report r;
  r.add("frames", static_cast<long long>(unveil::time::frame_count()));
  // Scaled seconds since the scene was loaded: what the game's timed sequences count.
  r.add("scene_seconds", static_cast<double>(unveil::time::time_since_level_load()));
  unveil::run_report_contributors(r);
  if (unveil::web_page::report_fn()) unveil::web_page::report_fn()(r);
  json = r.json();
  return json.c_str();
}
}
#endif
