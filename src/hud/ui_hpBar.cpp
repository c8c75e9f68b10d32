/*
 * Compares health with kHpLow on each update and drives the fill, the colours, the pulse and the
 * warning from the result. low_ keeps the last frame's result, so the warning fires on the
 * crossing only.
 */
#include "hud/ui_hpBar.h"

#include <cmath>

#include "collection/util.h"
#include "game/game.h"
#include "platform/clock.h"
#include "player/pointer.h"
#include "sound/sound_manager.h"

namespace unveil {

void ui_hpBar::on_enable() {
  // A bar that opens with health already low starts as warned and stays silent.
  low_ = pointer::instance && pointer::instance->hp() < pointer::kHpLow;
  t_ = 0;
}

void ui_hpBar::update() {
  pointer* p = pointer::instance;
  if (!p) return;
  const float hp = p->hp();
  const bool low = hp < pointer::kHpLow;
  game* g = game::instance;
  const bool live = g && g->st_game() == game::en_game::game && g->st_play() == game::en_play::play;
  if (low && !low_ && live) {
    if (auto& m = sound_manager::ar_instance[0]) m->playOneShot("warn");
    util::Vib(HapticRole::medium_impact);
  }
  // Stored outside live play too, so a drop that happens then gives no late warning when play
  // resumes.
  low_ = low;

  if (image* i = img.get()) {
    i->fill_amount = hp;
    i->color = low ? color_low : color_ok;
  }
  // The beat: twice a second on unscaled time, so the warning still reads under the pause.
  t_ = low ? t_ + time::unscaled_delta_time() : 0;
  // The sine has a period of 0.5 s; beat runs from 0 to 1, so the chip's scale runs from 1 to
  // 1.06.
  const float beat = low ? 0.5f + 0.5f * std::sin(t_ * 4.0f * 3.14159265f) : 0;
  if (image* h = icon.get()) h->color = low ? color_low : icon_ok;
  if (Object* c = chip.get()) {
    const float s = 1 + 0.06f * beat;
    c->set_local_scale({s, s, 1});
  }
}

}  // namespace unveil
