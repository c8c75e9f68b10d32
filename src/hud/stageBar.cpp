#include "hud/stageBar.h"

namespace unveil {

void stageBar::awake() { instance = this; }

void stageBar::on_destroy() {
  if (instance == this) instance = nullptr;
}

void stageBar::setup(int32_t _type) {
  type = _type;
  if (box2) box2->set_active(type != 3);
  if (box3) box3->set_active(type == 3);
}

}  // namespace unveil
