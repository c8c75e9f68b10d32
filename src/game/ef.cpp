/*
 * Removes the object it sits on, after a timed wait or at once on kill() or the message "kill".
 */
#include "game/ef.h"

namespace unveil {

void ef::start() {
  if (timeDestroy) start_sequence(co_destroy());
}

Sequence ef::co_destroy() {
  co_await wait_seconds{destroyTime};
  destroy(object());
}

void ef::kill() { destroy(object()); }

bool ef::on_message(std::string_view n) {
  if (n == "kill") {
    kill();
    return true;
  }
  return false;
}

}  // namespace unveil
