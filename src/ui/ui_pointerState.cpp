/*
 * Asks about each touch; the call stands left of ||, so it is never skipped.
 */
#include "ui/ui_pointerState.h"

#include "platform/input.h"
#include "platform/ui.h"

namespace unveil {

bool ui_pointerState::isPointerOnUI() {
  bool over = false;
  for (const Touch& t : input::touches()) over = ui::is_pointer_over(t.finger_id) || over;
  return over;
}

}  // namespace unveil
