// SDL, loaded the first time the program calls it: a headless run without a picture never maps
// SDL nor the dozens of libraries it pulls in (X11, Wayland, PulseAudio, ALSA, D-Bus...). Every
// SDL function the program calls is defined here and forwards to the library; one it could not
// load answers as SDL does when a subsystem is missing. The browser build links SDL in.
#if !defined(__EMSCRIPTEN__)
#include <SDL.h>
#include <dlfcn.h>

#include <string>

namespace {
// Stays null unless dlopen() fails. SDL_GetError below falls back to this text, so a caller that
// logs the SDL error reports why the library is absent.
const char* g_load_error = nullptr;

// Loads the library on the first call and returns the same handle afterwards. A failure is
// remembered too: the null handle is cached and the load is not tried again. The handle is never
// closed, because the wrappers below keep function pointers into the library.
void* sdl() {
  static void* lib = [] {
    // RTLD_NOW resolves the library's symbols during the load, so an unresolved one fails here,
    // where the fallbacks can take over, and not in the middle of a later call.
    void* h = dlopen("libSDL2-2.0.so.0", RTLD_NOW | RTLD_GLOBAL);
    if (!h) {
      // Static because g_load_error points into this string after the lambda has returned.
      static std::string why;
      // dlerror() clears its message when read, so it is called once and kept; it may also return
      // null, which must not be appended to a string.
      const char* e = dlerror();
      why = std::string("cannot load SDL: ") + (e ? e : "libSDL2-2.0.so.0");
      g_load_error = why.c_str();
    }
    return h;
  }();
  return lib;
}

// Looks up one SDL function as pointer type F. The result is null both when the library did not
// load and when it has no such symbol, and the wrappers treat the two alike.
template <class F>
F find(const char* name) {
  // The lookup goes through the library's own handle, so it finds SDL's function and not the
  // wrapper of the same name defined in this program, which would call itself forever.
  void* lib = sdl();
  return lib ? reinterpret_cast<F>(dlsym(lib, name)) : nullptr;
}
}  // namespace

// A function with a result: the fallback when SDL is missing.
#define UNVEIL_SDL_CALL(ret, name, fallback, params, args)            \
  extern "C" ret SDLCALL name params {                                \
    static const auto fn = find<decltype(&name)>(#name);              \
    return fn ? fn args : fallback;                                   \
  }
// The same for functions without a result: when the symbol is missing the call does nothing.
// Output parameters are then left unwritten, so callers of SDL_GetWindowSize or
// SDL_GL_GetDrawableSize must initialise their variables first.
#define UNVEIL_SDL_VOID(name, params, args)                           \
  extern "C" void SDLCALL name params {                               \
    static const auto fn = find<decltype(&name)>(#name);              \
    if (fn) fn args;                                                  \
  }

// Each fallback steers the caller onto its ordinary failure path: -1 for a failed call, null for
// an object that was not created, 0 for an empty queue or a device count. For example, SdlHaptics
// gets -1 from SDL_InitSubSystem, logs the text from SDL_GetError and stays without a device.
// SDL_GetError can read g_load_error in its fallback because looking up its own pointer has
// already tried the load.
UNVEIL_SDL_CALL(int, SDL_InitSubSystem, -1, (Uint32 flags), (flags))
UNVEIL_SDL_VOID(SDL_QuitSubSystem, (Uint32 flags), (flags))
UNVEIL_SDL_CALL(const char*, SDL_GetError, g_load_error ? g_load_error : "SDL is not loaded", (void), ())
UNVEIL_SDL_VOID(SDL_free, (void* mem), (mem))
UNVEIL_SDL_CALL(Uint32, SDL_GetTicks, 0u, (void), ())
UNVEIL_SDL_VOID(SDL_Delay, (Uint32 ms), (ms))
UNVEIL_SDL_CALL(SDL_Locale*, SDL_GetPreferredLocales, nullptr, (void), ())
UNVEIL_SDL_CALL(int, SDL_OpenURL, -1, (const char* url), (url))
UNVEIL_SDL_CALL(int, SDL_ShowSimpleMessageBox, -1, (Uint32 flags, const char* title, const char* message, SDL_Window* window),
                (flags, title, message, window))
UNVEIL_SDL_CALL(SDL_RWops*, SDL_RWFromFile, nullptr, (const char* file, const char* mode), (file, mode))

UNVEIL_SDL_CALL(SDL_Window*, SDL_CreateWindow, nullptr, (const char* title, int x, int y, int w, int h, Uint32 flags),
                (title, x, y, w, h, flags))
UNVEIL_SDL_VOID(SDL_DestroyWindow, (SDL_Window * window), (window))
UNVEIL_SDL_CALL(SDL_Window*, SDL_GetWindowFromID, nullptr, (Uint32 id), (id))
UNVEIL_SDL_VOID(SDL_GetWindowSize, (SDL_Window * window, int* w, int* h), (window, w, h))
UNVEIL_SDL_CALL(int, SDL_GetDisplayUsableBounds, -1, (int display, SDL_Rect* rect), (display, rect))
UNVEIL_SDL_CALL(const char*, SDL_GetCurrentVideoDriver, nullptr, (void), ())
UNVEIL_SDL_VOID(SDL_DisableScreenSaver, (void), ())
UNVEIL_SDL_VOID(SDL_EnableScreenSaver, (void), ())
UNVEIL_SDL_VOID(SDL_GL_ResetAttributes, (void), ())
UNVEIL_SDL_CALL(int, SDL_GL_SetAttribute, -1, (SDL_GLattr attr, int value), (attr, value))
UNVEIL_SDL_CALL(SDL_GLContext, SDL_GL_CreateContext, nullptr, (SDL_Window * window), (window))
UNVEIL_SDL_VOID(SDL_GL_DeleteContext, (SDL_GLContext context), (context))
UNVEIL_SDL_CALL(int, SDL_GL_MakeCurrent, -1, (SDL_Window * window, SDL_GLContext context), (window, context))
UNVEIL_SDL_VOID(SDL_GL_GetDrawableSize, (SDL_Window * window, int* w, int* h), (window, w, h))
UNVEIL_SDL_CALL(int, SDL_GL_SetSwapInterval, -1, (int interval), (interval))
UNVEIL_SDL_VOID(SDL_GL_SwapWindow, (SDL_Window * window), (window))

UNVEIL_SDL_CALL(int, SDL_PollEvent, 0, (SDL_Event * event), (event))
UNVEIL_SDL_CALL(int, SDL_PushEvent, -1, (SDL_Event * event), (event))
UNVEIL_SDL_CALL(SDL_bool, SDL_IsTextInputActive, SDL_FALSE, (void), ())
UNVEIL_SDL_VOID(SDL_StartTextInput, (void), ())
UNVEIL_SDL_VOID(SDL_StopTextInput, (void), ())

UNVEIL_SDL_CALL(int, SDL_NumJoysticks, 0, (void), ())
UNVEIL_SDL_CALL(SDL_bool, SDL_IsGameController, SDL_FALSE, (int index), (index))
UNVEIL_SDL_CALL(SDL_GameController*, SDL_GameControllerOpen, nullptr, (int index), (index))
UNVEIL_SDL_VOID(SDL_GameControllerClose, (SDL_GameController * c), (c))
UNVEIL_SDL_CALL(SDL_bool, SDL_GameControllerHasRumble, SDL_FALSE, (SDL_GameController * c), (c))
UNVEIL_SDL_CALL(int, SDL_GameControllerRumble, -1, (SDL_GameController * c, Uint16 low, Uint16 high, Uint32 ms),
                (c, low, high, ms))
UNVEIL_SDL_CALL(int, SDL_NumHaptics, 0, (void), ())
UNVEIL_SDL_CALL(SDL_Haptic*, SDL_HapticOpen, nullptr, (int index), (index))
UNVEIL_SDL_VOID(SDL_HapticClose, (SDL_Haptic * h), (h))
UNVEIL_SDL_CALL(int, SDL_HapticRumbleSupported, -1, (SDL_Haptic * h), (h))
UNVEIL_SDL_CALL(int, SDL_HapticRumbleInit, -1, (SDL_Haptic * h), (h))
UNVEIL_SDL_CALL(int, SDL_HapticRumblePlay, -1, (SDL_Haptic * h, float strength, Uint32 length), (h, strength, length))
#endif
