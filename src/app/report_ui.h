#pragma once
namespace unveil {
/// --report: "open_screens", the screen paths open at the end of the run, in drawing order.
void add_ui_report();
}
