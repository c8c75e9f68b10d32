/*
 * Polls the static flag every frame instead of being notified; a new game lowers it.
 */
#include "collection/bt_statue.h"
#include "platform/new_game.h"

namespace unveil {

void bt_statue::update() {
  if (gbj_new) gbj_new->set_active(hasNew);
}

namespace {
[[maybe_unused]] const bool kNewGame = on_new_game([] { bt_statue::hasNew = false; });
}  // namespace

}  // namespace unveil
