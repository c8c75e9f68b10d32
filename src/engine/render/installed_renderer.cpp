/*
 * Hands out the renderer in use: the one last installed, or else a headless one built on first
 * need.
 */
#include "platform/render.h"

#include "engine/core/install.h"

namespace unveil {
namespace {
Renderer* g_installed = nullptr;
Renderer& fallback() {
  static std::unique_ptr<Renderer> r = make_headless_renderer();
  return *r;
}
}  // namespace

Renderer& active_renderer() { return g_installed ? *g_installed : fallback(); }
void install_renderer(Renderer* r) { g_installed = r; }

}  // namespace unveil
