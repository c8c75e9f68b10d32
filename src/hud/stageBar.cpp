#include "hud/stageBar.h"

#include "game/game.h"
#include "game/map.h"

namespace unveil {

// The tower sets the bar up when it builds a stage's first sub-stage, which may be before the HUD
// first opens (at launch, after a language change's reload): a bar waking after that takes the
// stage's sub-stage count itself.
void stageBar::awake() {
  instance = this;
  if (map::instance) setup(game::maxStageSub);
}

void stageBar::on_destroy() {
  if (instance == this) instance = nullptr;
}

void stageBar::setup(int32_t _type) {
  type = _type;
  if (box2) box2->set_active(type != 3);
  if (box3) box3->set_active(type == 3);
}

void stageBar::update() {
  if (!map::instance || !game::instance) return;
  const float a = static_cast<float>(map::instance->totalObjNum - map::instance->leftObjNum) /
                  static_cast<float>(map::column * map::row);
  const bool three = type == 3;
  const auto& bars = three ? ar_box3_bar : ar_box2_bar;
  const float w = three ? box3_mx : box2_mx;
  const int32_t sub = game::instance->stageSub;
  for (size_t i = 0; i < bars.size(); ++i) {
    const int32_t idx = static_cast<int32_t>(i);
    const float v = idx < sub - 1 ? 1.0f : idx == sub - 1 ? a : 0.0f;
    if (rect_transform* r = bars[i].get()) r->size_delta.x = v * w;
  }
}

}  // namespace unveil
