/*
 * Finds the backdrop for the current map's texNum, entry 0 standing in without a map or a match,
 * and recolours sky, fog and clouds when that index changes.
 */
#include "content/stage_mood.h"

#include "game/map.h"

namespace unveil {

void stage_mood::apply() {
  if (moods.empty()) return;
  int t = map::instance ? map::instance->texNum : 0;
  if (t < 0 || static_cast<size_t>(t) >= moods.size()) t = 0;
  if (t == shown_) return;
  shown_ = t;
  const Backdrop& b = moods[static_cast<size_t>(t)];
  if (cam) {
    cam->background_top = b.sky_top;
    cam->background_bottom = b.sky_bottom;
  }
  if (sun) sun->fog.fog_color = b.haze;
  if (clouds) {
    // Edits a copy and sets it back, keeping the clouds' rim, gloss and shadow settings.
    Material m = clouds->material();
    m.base_color = b.cloud;
    clouds->material(m);
  }
}

}  // namespace unveil
