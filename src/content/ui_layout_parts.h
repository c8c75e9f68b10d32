#pragma once
// The screens, one builder each; ui_layout.cpp calls them in drawing order.
#include "content/content.h"

namespace unveil {
class Object;
namespace ui_layout {

void build_main(Object* screen, Object* quit_dialog, const ContentOptions& options);
void build_game(Object* screen);
void build_clear(Object* screen);
void build_pop_rate(Object* screen);
/// Returns the dialog (closed).
Object* build_quit(Object* root);
void build_pop_message(Object* root);
/// The collection screen under `root`, open: it closes itself at start-up (see ui_statue).
Object* build_collection(Object* root);
/// The language choice dialog (closed).
Object* build_lang(Object* root);

/// Moves `o` to the end of its parent's children, so it draws over its siblings.
void move_to_end(Object* o);
/// A stretched child that follows the device's safe area.
Object* safe_node(Object* parent);

}  // namespace ui_layout
}  // namespace unveil
