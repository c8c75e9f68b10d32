#include "content/sound_layout.h"

#include "platform/audio.h"
#include "platform/scene.h"
#include "sound/sound_manager.h"

namespace unveil {
namespace {
// The layout's own starter: the music begins with the game scene.
class bgm_on_start : public Behaviour<bgm_on_start> {
 public:
  void start() override {
    if (auto& m = sound_manager::ar_instance[0]) m->playBgm("");
  }
};
}  // namespace

Object* build_sound_layout() {
  Object* o = create_object("sound_manager");
  auto* sm = o->add_component<sound_manager>();
  sm->n = 0;
  sm->ar_sound = {audio().clip("0"), audio().clip("boost"), audio().clip("win"), audio().clip("warn")};
  sm->bgm = audio().clip("bgm");
  sm->bgmVolume = 0.45f;
  sm->audioGroup = audio().group(kEffectsGroup);
  sm->bgmAudioGroup = audio().group(kMusicGroup);
  o->add_component<bgm_on_start>();
  return o;
}

}  // namespace unveil
