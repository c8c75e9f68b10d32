#pragma once
// The sound manager's part of the layout: slot 0 with the three effects and the music loop, and
// the music started when the game scene starts.
namespace unveil {

class Object;

/// Creates "sound_manager" as a root of the current scene. Call it inside the scene's builder.
Object* build_sound_layout();

}  // namespace unveil
