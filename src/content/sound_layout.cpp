#include "content/sound_layout.h"

#include <utility>

#include "platform/audio.h"
#include "platform/scene.h"
#include "sound/sound_manager.h"

namespace unveil {
namespace {
// Full scale less a little room for the mixer's rounding.
constexpr float kEffectsCeiling = 0.97f;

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
  // Dense cutting: each cut a little higher or lower and softer or louder than the last, at most
  // four cuts sounding at once, and a limiter on the effects that keeps their peaks, added to the
  // music's, under full scale, so a burst never clips.
  sm->dic_variation["0"] = {0.93f, 1.07f, 0.78f, 1.0f};
  for (auto [name, n] : {std::pair{"0", 4}, std::pair{"boost", 1}, std::pair{"win", 1}, std::pair{"warn", 1}})
    audio().set_voice_limit(audio().clip(name), n);
  audio().set_group_limit(audio().group(kEffectsGroup), kEffectsCeiling);
  sm->bgmAudioGroup = audio().group(kMusicGroup);
  o->add_component<bgm_on_start>();
  return o;
}

}  // namespace unveil
