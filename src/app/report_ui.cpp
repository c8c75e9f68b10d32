#include "app/report_ui.h"

#include <string>

#include "app/report.h"
#include "content/ui_layout.h"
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
  static bool added = false;
  if (added) return;
  added = true;
  add_report_contributor([](Report& r) { r.add_raw("open_screens", open_screens_json()); });
}

}  // namespace unveil
