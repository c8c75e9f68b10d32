#pragma once
// SDL_mixer's functions, loaded when the first real audio backend opens: a headless run, whose
// sound goes to the recording backend, never maps the mixer nor the decoders it pulls in. The
// browser build links it in.
#include <SDL_mixer.h>

#include <string>

namespace unveil::audio_detail {

struct MixerLibrary {
  decltype(&::Mix_Init) Init;
  decltype(&::Mix_Quit) Quit;
  decltype(&::Mix_OpenAudio) OpenAudio;
  decltype(&::Mix_CloseAudio) CloseAudio;
  decltype(&::Mix_QuerySpec) QuerySpec;
  decltype(&::Mix_AllocateChannels) AllocateChannels;
  decltype(&::Mix_LoadWAV_RW) LoadWAV_RW;
  decltype(&::Mix_QuickLoad_RAW) QuickLoad_RAW;
  decltype(&::Mix_FreeChunk) FreeChunk;
  decltype(&::Mix_PlayChannelTimed) PlayChannelTimed;
  decltype(&::Mix_HaltChannel) HaltChannel;
  decltype(&::Mix_Pause) Pause;
  decltype(&::Mix_Resume) Resume;
  decltype(&::Mix_Playing) Playing;
  decltype(&::Mix_Volume) Volume;
};

/// The mixer, loaded once; null with the reason in `error` when it cannot be loaded.
const MixerLibrary* mixer_library(std::string* error = nullptr);

}  // namespace unveil::audio_detail
