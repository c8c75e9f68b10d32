#include "ui/ui_pointerState.h"

#include "platform/input.h"

namespace unveil {

bool ui_pointerState::isPointerOnUI() {
  bool over = false;
  if (!query) return over;
  for (const Touch& t : input::touches()) over = query(t.finger_id) || over;
  return over;
}

}  // namespace unveil
