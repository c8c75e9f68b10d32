/*
 * Supplies one shared table of SDL_mixer functions. The browser build fills it from the linked
 * library; elsewhere the first call opens the shared library and looks up each function by name.
 * Callers get either the whole table or null.
 */
#include "engine/audio/mixer_library.h"

#include "engine/core/shared_library.h"

namespace unveil::audio_detail {

namespace {
#if defined(__EMSCRIPTEN__)
// Filled by position, so the order here must match the member order of MixerLibrary.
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
    SharedLibrary lib("libSDL2_mixer-2.0.so.0", "SDL_mixer");
    lib.get(api.Init, "Mix_Init");
    lib.get(api.Quit, "Mix_Quit");
    lib.get(api.OpenAudio, "Mix_OpenAudio");
    lib.get(api.CloseAudio, "Mix_CloseAudio");
    lib.get(api.QuerySpec, "Mix_QuerySpec");
    lib.get(api.AllocateChannels, "Mix_AllocateChannels");
    lib.get(api.LoadWAV_RW, "Mix_LoadWAV_RW");
    lib.get(api.QuickLoad_RAW, "Mix_QuickLoad_RAW");
    lib.get(api.FreeChunk, "Mix_FreeChunk");
    lib.get(api.PlayChannelTimed, "Mix_PlayChannelTimed");
    lib.get(api.HaltChannel, "Mix_HaltChannel");
    lib.get(api.Pause, "Mix_Pause");
    lib.get(api.Resume, "Mix_Resume");
    lib.get(api.Playing, "Mix_Playing");
    lib.get(api.Volume, "Mix_Volume");
    ok = lib.ok();
    error = lib.error();
  }
};
#endif
}  // namespace

const MixerLibrary* mixer_library(std::string* error) {
#if defined(__EMSCRIPTEN__)
  (void)error;
  return &kLinked;
#else
  // A local static is built once, even with several threads calling, and a failed load is
  // remembered too: later calls return null with the same error text and do not try again.
  static const Loaded loaded;  // the library stays mapped for the rest of the run
  if (!loaded.ok && error) *error = loaded.error;
  return loaded.ok ? &loaded.api : nullptr;
#endif
}

}  // namespace unveil::audio_detail
