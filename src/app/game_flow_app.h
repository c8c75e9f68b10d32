#pragma once
// The game flow's faces on the command line: its --report fields and the --cheat-clear driver.
#include "app/options.h"

namespace unveil {

/// Registers the report fields (once per process) and, with --cheat-clear N, creates the driver
/// that pushes the flow forward every N frames: setToGame on the main screen, cheatClear during a
/// live run, setToMain when cleared. Call before the first scene loads.
void add_game_flow_app(const Options& options);

}  // namespace unveil
