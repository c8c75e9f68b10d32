#include "app/report_ui.h"

#include <string>

#include "app/report.h"
#include "content/ui_layout.h"
#include "engine/sdk/sdk_ui.h"
#include "engine/ui/ui_painter.h"
#include "ui/ui_manager.h"

namespace unveil {

std::string open_screens_json() {
  std::string json = "[";
  if (ui_manager::box_ui)
    for (std::string_view path : ui_screen_paths()) {
      if (!ui_manager::isOpen(path)) continue;
      if (json.size() > 1) json += ", ";
      json += Report::quote(path);
    }
  return json + "]";
}

void add_ui_report() {
  add_report_contributor([](Report& r) {
    r.add_raw("open_screens", open_screens_json());
    // What the last frame drew of its texts: boxes (characters no face has), texts waiting for a
    // face on its way, and when the last face arrived.
    const UiPainter::TextStats& ts = UiPainter::last_text_stats();
    r.add("text_labels", static_cast<long long>(ts.labels));
    r.add("text_boxes", static_cast<long long>(ts.boxes));
    r.add("text_waiting", static_cast<long long>(ts.waiting));
    r.add("faces_waiting", static_cast<long long>(ts.faces_waiting));
    r.add("face_arrivals", ts.face_arrivals);
    r.add("face_arrived_frame", ts.face_arrived_at);
    // Where a player taps the language controls (screen pixels, origin bottom-left).
    std::string taps;
    auto tap = [&](const std::string& name) {
      Object* o = find_object(name);
      if (!o || !o->active_in_hierarchy()) return;
      auto* rt = o->get_component<rect_transform>();
      if (!rt) return;
      vec2 c = rt->screen_rect().center();
      taps += (taps.empty() ? "\"" : ", \"") + name + "\": [" + std::to_string(static_cast<int>(c.x)) + ", " +
              std::to_string(static_cast<int>(c.y)) + "]";
    };
    tap("bt_lang");
    for (int n = 0; n < 13; ++n) tap("bt_lang" + std::to_string(n));
    r.add_raw("taps", "{" + taps + "}");
    // A service kit's full-screen content over the game, and where a player closes it (screen
    // pixels, origin bottom-left), for scripts that drive the game from outside.
    if (Object* kit = sdk_ui::top_overlay()) {
      r.add("kit_overlay", kit->name());
      if (Object* close = sdk_ui::close_control(kit)) {
        vec2 c = close->get_component<rect_transform>()->screen_rect().center();
        r.add_raw("kit_close", "[" + std::to_string(static_cast<int>(c.x)) + ", " + std::to_string(static_cast<int>(c.y)) + "]");
      }
    }
  });
}

}  // namespace unveil
