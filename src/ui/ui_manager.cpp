/*
 * The operations first walk the path from box_ui down to an object in resolve, then switch,
 * message, query or return what they find. awake publishes the registry and its root together;
 * without a root, resolve logs an error and gives null.
 */
#include "ui/ui_manager.h"

#include <string>

#include "platform/log.h"

namespace unveil {

void ui_manager::awake() {
  instance = this;
  box_ui = object();
}

void ui_manager::on_destroy() {
  // A registry that a later awake replaced must not wipe its successor's root.
  if (instance != this) return;
  instance = nullptr;
  box_ui = nullptr;
}

Object* ui_manager::resolve(std::string_view path) {
  Object* node = box_ui.get();
  if (!node) {
    log_error("ui_manager: no screen root to resolve \"" + std::string(path) + "\"");
    return nullptr;
  }
  size_t begin = 0;
  while (true) {
    // For "game/over" the first slash is at 4, giving "game" and begin 5; the next search finds
    // none, so "over" is the last segment.
    size_t end = path.find('/', begin);
    std::string_view segment = path.substr(begin, end == std::string_view::npos ? std::string_view::npos : end - begin);
    node = node->find_child(segment);
    if (!node) {
      log_error("ui_manager: no screen \"" + std::string(segment) + "\" on the path \"" + std::string(path) + "\"");
      return nullptr;
    }
    if (end == std::string_view::npos) return node;
    begin = end + 1;
  }
}

void ui_manager::control(std::string_view path, bool bl_active) {
  if (Object* target = resolve(path)) target->set_active(bl_active);
}

void ui_manager::control_sendMessage(std::string_view path, std::string_view func) {
  if (Object* target = resolve(path)) send_message(*target, func);
}

void ui_manager::control_Broadcast(std::string_view path, std::string_view func) {
  if (Object* target = resolve(path)) broadcast_message(*target, func);
}

bool ui_manager::isOpen(std::string_view path) {
  Object* target = resolve(path);
  return target && target->active_in_hierarchy();
}

Object* ui_manager::getGbj(std::string_view path) { return resolve(path); }

}  // namespace unveil
