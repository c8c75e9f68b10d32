// Every test process runs headless: SDL's offscreen video and dummy audio unless the caller chose
// other drivers, the program under test named for tests that start it, and the renderer's GL
// error checks after every frame (the programs it starts inherit them).
#include <cstdlib>

namespace {
struct HeadlessEnvironment {
  HeadlessEnvironment() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("UNVEIL_BIN", UNVEIL_BIN_PATH, 0);
    setenv("UNVEIL_GL_CHECKS", "1", 0);
  }
} headless_environment;
}  // namespace
