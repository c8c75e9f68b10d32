#pragma once
// Layout helper: dresses the world around the tower in the colours of the stage's texture variant
// (map::texNum): the camera's sky, the sun's haze and the sea of clouds. Looks once per frame and
// changes things only when the variant changes.
#include <vector>

#include "content/tower_variants.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace unveil {

class stage_mood : public Behaviour<stage_mood> {
 public:
  Ref<camera> cam;
  Ref<light> sun;
  Ref<mesh_renderer> clouds;
  std::vector<Backdrop> moods;  ///< by variant; a variant past the end keeps the first

  void start() override { apply(); }
  void update() override { apply(); }
  void remap_refs(const RefRemap& m) override {
    m(cam);
    m(sun);
    m(clouds);
  }

 private:
  void apply();
  int shown_ = -1;
};

}  // namespace unveil
