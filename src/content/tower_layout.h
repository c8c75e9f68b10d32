#pragma once
// The tower's part of the layout: block, trap, veil, statue and effect templates, and the game
// scene's managers of the game flow (game, map, util, the screen registry and the services).
namespace unveil {

class Object;

/// Statue templates are "prefab/statue/1" .. this.
inline constexpr int kStatueTemplateCount = 12;

/// Registers "prefab/box", "prefab/trap", "prefab/veil", "prefab/ef_laneClear",
/// "prefab/ef_statueClear" and "prefab/statue/1".."prefab/statue/12".
void register_tower_templates();
/// Creates the tower's objects in the scene being built. The screen root ("ui", carrying
/// ui_manager) holds the screens main, game (with over and unpause), clear and pop_rate, all
/// closed; the screens' own layout fills them in.
void build_tower_scene();

}  // namespace unveil
