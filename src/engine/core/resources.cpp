/*
 * Keeps a registry of object builders by path and one of scene builders by name, and reads text
 * assets from a root folder. A template is built when it is first asked for, and the same object
 * is handed out until it dies. A scene request made through load_scene only reaches the World,
 * which calls load_scene_now at the end of its frame. A new game empties the templates but leaves
 * the scene builders and the root folder as they are.
 */
#include "platform/resources.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "engine/core/world.h"
#include "platform/log.h"
#include "platform/new_game.h"

namespace unveil {
namespace {
// The Ref does not own the object, which sits in the World's template list. When the World drops
// that list, built reads empty and the next load runs build again.
struct TemplateEntry {
  std::function<Object*()> build;
  Ref<Object> built;
};
std::map<std::string, TemplateEntry, std::less<>>& templates() {
  static std::map<std::string, TemplateEntry, std::less<>> t;
  return t;
}
std::map<std::string, std::function<void()>, std::less<>>& scene_builders() {
  static std::map<std::string, std::function<void()>, std::less<>> s;
  return s;
}
// An environment value that is set but empty counts as unset. The choice is made once, at the
// first call; after that only set_asset_root changes it.
std::string& root_dir() {
  static std::string r = [] {
    if (const char* env = std::getenv("UNVEIL_ASSETS"); env && *env) return std::string(env);
    return std::string(UNVEIL_SOURCE_DIR) + "/assets";
  }();
  return r;
}
}  // namespace

namespace resources {
// Registering a path again replaces the whole entry, so the next load builds from the new function
// even if the old template still lives.
void register_template(std::string path, std::function<Object*()> build) {
  templates()[std::move(path)] = {std::move(build), {}};
}

Object* load_template(std::string_view path) {
  auto it = templates().find(path);
  if (it == templates().end()) {
    log_warning_once("no object template at resource path \"" + std::string(path) + "\"");
    return nullptr;
  }
  if (!it->second.built) it->second.built = Ref<Object>(it->second.build());
  return it->second.built.get();
}

std::optional<std::string> load_text(std::string_view path) {
  std::string base = root_dir() + "/" + std::string(path);
  // The bare path is tried first, so "a/b" opens "a/b" before "a/b.txt", and the first file that
  // opens wins. An empty file gives an empty string, not nullopt.
  for (const char* ext : {"", ".txt", ".csv", ".json"}) {
    std::ifstream in(base + ext, std::ios::binary);
    if (!in) continue;
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  log_warning("cannot read the text asset \"" + std::string(path) + "\" under " + root_dir());
  return std::nullopt;
}

std::string asset_root() { return root_dir(); }
void set_asset_root(std::string dir) { root_dir() = std::move(dir); }
void clear_templates() { templates().clear(); }
std::vector<std::string> template_paths() {
  std::vector<std::string> out;
  for (const auto& [path, entry] : templates()) out.push_back(path);
  return out;
}
}  // namespace resources

namespace scenes {
void register_scene(std::string name, std::function<void()> build) { scene_builders()[std::move(name)] = std::move(build); }

void load_scene(std::string_view name) {
  if (scene_builders().find(name) == scene_builders().end()) {
    log_error("no scene named \"" + std::string(name) + "\"");
    return;
  }
  World::get().request_load(std::string(name));
}

void load_scene_now(std::string_view name) {
  auto it = scene_builders().find(name);
  if (it == scene_builders().end()) {
    log_error("no scene named \"" + std::string(name) + "\"");
    return;
  }
  auto build = it->second;  // a builder may register scenes; keep our own copy
  // The key can be passed by reference because map nodes stay put when the builder registers more
  // scenes.
  World::get().load_now(it->first, build);
}

std::string active_scene() { return World::get().active_scene(); }
}  // namespace scenes

namespace {
[[maybe_unused]] const bool kNewGame = on_new_game([] { resources::clear_templates(); });
}  // namespace

}  // namespace unveil
