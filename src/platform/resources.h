#pragma once
// Resources and scenes: object templates and text assets by resource path, scenes by name.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace unveil {

class Object;

namespace resources {
/// Registers the builder of the template at `path`; it runs once, on the first load.
void register_template(std::string path, std::function<Object*()> build);
/// The template at `path`, or null (logged once) when none is registered.
Object* load_template(std::string_view path);
/// The text asset at `path` (assets/<path>.txt, .csv or .json, or the exact file name), or empty
/// (logged with the path) when it cannot be read.
std::optional<std::string> load_text(std::string_view path);
/// Folder the assets are read from.
std::string asset_root();
void set_asset_root(std::string dir);
/// Forgets every registered template and drops the built ones (tests).
void clear_templates();
/// The paths of every registered template, in order.
std::vector<std::string> template_paths();
}  // namespace resources

namespace scenes {
/// Registers the builder of scene `name`: it creates the scene's objects with create_object.
void register_scene(std::string name, std::function<void()> build);
/// Loads `name` at the end of the current frame, replacing the current scene; objects that
/// survive loads stay. Unknown names are logged and ignored.
void load_scene(std::string_view name);
/// Loads at once (start-up, tests); never call this from inside a component.
void load_scene_now(std::string_view name);
std::string active_scene();
}  // namespace scenes

}  // namespace unveil
