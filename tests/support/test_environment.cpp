// Every test process runs headless: SDL's offscreen video and dummy audio unless the caller chose
// other drivers, and the program under test named for tests that start it.
#include <cstdlib>

namespace {
struct HeadlessEnvironment {
  HeadlessEnvironment() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("UNVEIL_BIN", UNVEIL_BIN_PATH, 0);
  }
} headless_environment;
}  // namespace
