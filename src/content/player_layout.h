#pragma once
// The blade's part of the layout: the blade with its body, trigger, skin, effects and cut particles;
// the aim marker; the tutorial guide.
namespace unveil {

class Object;

/// Creates the blade ("pointer"), the aim marker ("pointerTarget") and the guide ("guide") as
/// roots of the current scene; returns the blade. Call it inside the game scene's builder.
Object* build_player_layout();

}  // namespace unveil
