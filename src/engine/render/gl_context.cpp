/*
 * Opens an SDL window with a GLES 3 context and owns both, along with one use of SDL's video
 * subsystem. When a step fails, create undoes the earlier ones; otherwise the new object takes the
 * pieces over and its destructor releases them in reverse order. A hidden window, or one on the
 * offscreen driver, can still be drawn to, but swap does nothing for it.
 */
#include "engine/render/gl_context.h"

#include <SDL2/SDL.h>

#include <cstring>

#include "engine/render/gl.h"
#include "platform/log.h"

namespace unveil {

std::unique_ptr<GlContext> GlContext::create(const GlContextOptions& o, std::string* error) {
  auto fail = [&](const std::string& what) -> std::unique_ptr<GlContext> {
    if (error) *error = what + ": " + SDL_GetError();
    return nullptr;
  };
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return fail("SDL video init failed");

  const char* driver = SDL_GetCurrentVideoDriver();
  const bool offscreen = driver && std::strcmp(driver, "offscreen") == 0;
  const bool hidden = o.hidden || offscreen;

  // SDL reads these attributes when it creates the window and the context, so they must be set
  // before both. The reset clears values left by earlier code.
  SDL_GL_ResetAttributes();
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
#if defined(__EMSCRIPTEN__)
  // The renderer draws its 3D into framebuffers of its own: the page's canvas needs no depth
  // buffer (which the browser would clear at every frame).
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
#else
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
#endif
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);

  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | (hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_RESIZABLE);
  SDL_Window* w = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                   o.width > 0 ? o.width : 720, o.height > 0 ? o.height : 1280, flags);
  if (!w) {
    // The message is built before the cleanup, whose own SDL calls could replace the error text.
    auto r = fail("cannot open a GLES window");
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return r;
  }
  SDL_GLContext ctx = SDL_GL_CreateContext(w);
  if (!ctx) {
    auto r = fail("cannot create a GLES 3.0 context");
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return r;
  }
  // Creating the context also made it current, so GL can be queried here.
  const char* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  // The prefix accepts any 3.x context and rejects, for example, one that reports OpenGL ES 2.0.
  // SDL itself has not failed here, so its error text is left out.
  if (!version || std::strncmp(version, "OpenGL ES 3", 11) != 0) {
    if (error) *error = std::string("the context is not GLES 3: ") + (version ? version : "unknown");
    SDL_GL_DeleteContext(ctx);
    SDL_DestroyWindow(w);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  if (!hidden) SDL_GL_SetSwapInterval(o.vsync ? 1 : 0);

  std::unique_ptr<GlContext> c(new GlContext());
  c->window_ = w;
  c->context_ = ctx;
  c->presents_ = !hidden;
  return c;
}

GlContext::~GlContext() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  // SDL counts the uses of a subsystem, so this balances the call in create and leaves video
  // running for other users.
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// On a high-DPI display this can be larger than the window size, so viewports should be based on
// it.
void GlContext::drawable_size(int& width, int& height) const { SDL_GL_GetDrawableSize(window_, &width, &height); }

void GlContext::make_current() { SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_)); }

void GlContext::swap() {
  if (presents_) SDL_GL_SwapWindow(window_);
}

std::string GlContext::description() const {
  auto str = [](GLenum e) {
    // glGetString returns null without a current context, which then shows as a question mark.
    const char* s = reinterpret_cast<const char*>(glGetString(e));
    return std::string(s ? s : "?");
  };
  return str(GL_VERSION) + " | " + str(GL_RENDERER);
}

}  // namespace unveil
