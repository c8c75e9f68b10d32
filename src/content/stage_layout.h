#pragma once
// The stage around the tower: the main camera, the sun, and the manager that fits the cameras to
// the screen's shape.
namespace unveil {

class Object;

/// Creates "Main Camera" (dressed per texture variant by its stage_mood), "sun", "clouds" and
/// "resolution_manager" as roots of the current scene.
Object* build_stage_layout();

}  // namespace unveil
