#include "engine/core/new_game.h"

#include <vector>

#include "engine/core/world.h"
#include "platform/new_game.h"

namespace unveil {
namespace {
std::vector<void (*)()>& resets() {
  static std::vector<void (*)()> r;  // filled during static initialisation, so built on first use
  return r;
}
}  // namespace

bool on_new_game(void (*reset)()) {
  resets().push_back(reset);
  return true;
}

void reset_game_state() {
  World::get().reset();
  for (auto* r : resets()) r();
}

int registered_resets() { return static_cast<int>(resets().size()); }

}  // namespace unveil
