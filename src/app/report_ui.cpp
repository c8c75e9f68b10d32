#include "app/report_ui.h"

#include <string>

#include "app/report.h"
#include "content/ui_layout.h"
#include "engine/sdk/sdk_ui.h"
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
