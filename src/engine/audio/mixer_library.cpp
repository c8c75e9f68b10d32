#include "engine/audio/mixer_library.h"

#include <type_traits>

#if !defined(__EMSCRIPTEN__)
#include <dlfcn.h>
#endif

namespace unveil::audio_detail {

namespace {
#if defined(__EMSCRIPTEN__)
const MixerLibrary kLinked{&Mix_Init,          &Mix_Quit,      &Mix_OpenAudio,    &Mix_CloseAudio,
                           &Mix_QuerySpec,     &Mix_AllocateChannels, &Mix_LoadWAV_RW, &Mix_QuickLoad_RAW,
                           &Mix_FreeChunk,     &Mix_PlayChannelTimed, &Mix_HaltChannel, &Mix_Pause,
                           &Mix_Resume,        &Mix_Playing,   &Mix_Volume};
#else
struct Loaded {
  MixerLibrary api{};
  bool ok = false;
  std::string error;
  Loaded() {
    void* lib = dlopen("libSDL2_mixer-2.0.so.0", RTLD_NOW | RTLD_LOCAL);
    if (!lib) {
      const char* why = dlerror();
      error = std::string("cannot load SDL_mixer: ") + (why ? why : "libSDL2_mixer-2.0.so.0");
      return;
    }
    ok = true;
    auto get = [&](auto& fn, const char* name) {
      fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
      if (!fn && ok) {
        ok = false;
        error = std::string("SDL_mixer lacks ") + name;
      }
    };
    get(api.Init, "Mix_Init");
    get(api.Quit, "Mix_Quit");
    get(api.OpenAudio, "Mix_OpenAudio");
    get(api.CloseAudio, "Mix_CloseAudio");
    get(api.QuerySpec, "Mix_QuerySpec");
    get(api.AllocateChannels, "Mix_AllocateChannels");
    get(api.LoadWAV_RW, "Mix_LoadWAV_RW");
    get(api.QuickLoad_RAW, "Mix_QuickLoad_RAW");
    get(api.FreeChunk, "Mix_FreeChunk");
    get(api.PlayChannelTimed, "Mix_PlayChannelTimed");
    get(api.HaltChannel, "Mix_HaltChannel");
    get(api.Pause, "Mix_Pause");
    get(api.Resume, "Mix_Resume");
    get(api.Playing, "Mix_Playing");
    get(api.Volume, "Mix_Volume");
  }
};
#endif
}  // namespace

const MixerLibrary* mixer_library(std::string* error) {
#if defined(__EMSCRIPTEN__)
  (void)error;
  return &kLinked;
#else
  static const Loaded loaded;  // the library stays mapped for the rest of the run
  if (!loaded.ok && error) *error = loaded.error;
  return loaded.ok ? &loaded.api : nullptr;
#endif
}

}  // namespace unveil::audio_detail
