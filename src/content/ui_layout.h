#pragma once
// The screens' part of the layout: the canvas on the screen root, the main screen, the HUD, the
// pause overlay, the game-over and cleared screens, the rating prompt, the quit dialog and the
// message pop-up.
#include <string_view>
#include <vector>

#include "content/content.h"

namespace unveil {

class Object;

/// Remembers the options the screens are built with (the developer statue field shows with dev).
void register_ui_layout(const ContentOptions& options);
/// Fills the screen root of the scene being built (the object carrying ui_manager, made by the
/// tower's part) with every screen. Call it inside the game scene's builder, after the tower's part.
void build_ui_layout();
/// The same on a given root (tests).
void build_ui_layout(Object* screen_root, const ContentOptions& options);

/// Every screen and dialog the layout builds, by screen path, in drawing order.
const std::vector<std::string_view>& ui_screen_paths();

}  // namespace unveil
