/*
 * Closes "game/unpause" when enabled and opens it again when disabled, while co_enable brings in
 * the buttons as a sequence begun at each enable.
 */
#include "ui/ui_over.h"

#include "game/game.h"
#include "ui/ui_manager.h"

namespace unveil {

void ui_over::on_enable() {
  // While the scene itself is being loaded the registry is left alone.
  if (time::time_since_level_load() > 0 && ui_manager::box_ui) ui_manager::close("game/unpause");
  start_sequence(co_enable());
}

void ui_over::on_disable() {
  if (time::time_since_level_load() > 0 && ui_manager::box_ui) ui_manager::open("game/unpause");
}

Sequence ui_over::co_enable() {
  // Hidden first because it may still be showing from an earlier opening, and must wait out the
  // 1.5 s.
  if (bt_home) bt_home->set_active(false);
  if (game::instance && game::instance->canRevive()) {
    if (bt_revive) bt_revive->set_active(true);
    co_await wait_seconds{1.5f};
    if (bt_home) bt_home->set_active(true);
  } else {
    if (bt_revive) bt_revive->set_active(false);
    if (bt_home) bt_home->set_active(true);
  }
}

}  // namespace unveil
