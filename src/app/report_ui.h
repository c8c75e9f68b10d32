#pragma once
#include <string>

namespace unveil {
/// --report: "open_screens", the screen paths open at the end of the run, in drawing order.
void add_ui_report();
/// That field's value: a JSON array of the open screen paths (empty without a screen root).
std::string open_screens_json();
}
