#pragma once
// The program's side of its web page (the browser build only; see tools/web/page/).
#include <functional>

namespace unveil {
class Report;
}

namespace unveil::web_page {

/// Hands `frame` to the browser, which calls it once per display frame until it returns false;
/// then the page is told the player quit. Never returns: the caller's locals stay where they are
/// (the stack is not unwound) while the page runs.
[[noreturn]] void run_frames(std::function<bool()> frame);

/// Calls `pause(true)` the moment the page is hidden (another tab, the phone locked) and
/// `pause(false)` when it is shown again, as a phone's application pause would.
void on_visibility(std::function<void(bool)> pause);

/// Device pixels per CSS pixel of the page.
double device_pixel_ratio();

/// Adds `add`'s values to the report the page's scripts read (unveil_web_report), after the
/// program's own.
void on_report(std::function<void(Report&)> add);

}  // namespace unveil::web_page
