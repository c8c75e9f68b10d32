/*
 * Publishes the live component through instance and withdraws it on destruction.
 */
#include "ui/ui_main.h"

namespace unveil {

void ui_main::awake() { instance = this; }

void ui_main::on_destroy() {
  if (instance == this) instance = nullptr;
}

}  // namespace unveil
