#include "player/guide_intro.h"

#include <cmath>

#include "game/game.h"
#include "localisation/localStr.h"
#include "platform/clock.h"
#include "platform/prefs.h"
#include "player/guide.h"
#include "player/pointer.h"

namespace unveil {

bool guide_intro::guide_done() { return prefs().get_int("guide_done", 0) == 1; }
void guide_intro::guide_done(bool v) { prefs().set_int("guide_done", v ? 1 : 0); }

void guide_intro::show(bool on) {
  if (Object* c = card.get()) c->set_active(on);
  guide* gd = guide::instance;
  if (Object* s = gd ? gd->skin.get() : nullptr) {
    // The ring round the statue breathes while the drag is being taught.
    const float k = on && step_ == en_step::drag ? 1 + 0.12f * (0.5f + 0.5f * std::sin(t_ * 6.0f)) : 1;
    s->set_local_scale({k, 1, k});
  }
}

void guide_intro::update() {
  if (step_ == en_step::done || guide_done()) {
    step_ = en_step::done;
    show(false);
    return;
  }
  game* g = game::instance;
  pointer* p = pointer::instance;
  const bool live = g && p && g->st_game() == game::en_game::game && g->st_play() == game::en_play::play;
  if (!live) {
    // A run that ends after the player has cut has shown the drag; the traps line waits for the next.
    show(false);
    return;
  }
  t_ += time::delta_time();
  switch (step_) {
    case en_step::drag: {
      const vec3 at = p->object()->position();
      if (p->isDown && held_) dragged_ += (at - last_).length();
      held_ = p->isDown;
      last_ = at;
      if (p->hasCut() && dragged_ >= kDragTravel && t_ >= kDragSeconds) {
        step_ = en_step::traps;
        t_ = 0;
      }
      break;
    }
    case en_step::traps:
      if (t_ >= kTrapsSeconds || pointer::boost_on()) {
        step_ = en_step::done;
        guide_done(true);
        show(false);
        return;
      }
      break;
    case en_step::done: break;
  }
  if (text* t = tx.get()) t->set_text(localStr::getStr(step_ == en_step::drag ? "guide_drag" : "guide_traps"));
  if (Object* h = hand.get()) {
    h->set_active(step_ == en_step::drag);
    // The hand draws a slow figure: down and up between the rows, and sideways.
    if (auto* rt = h->get_component<rect_transform>()) {
      if (!hand_home_set_) {
        hand_home_ = rt->anchored_position;
        hand_home_set_ = true;
      }
      rt->anchored_position = hand_home_ + vec2{14 * std::sin(t_ * 1.6f), 18 * std::sin(t_ * 3.2f)};
    }
  }
  if (Object* b = bolt.get()) b->set_active(step_ == en_step::traps);
  show(true);
}

}  // namespace unveil
