#pragma once
// Value tweens: move one position or rotation component of an object (or the whole position) to a
// target over a time with an easing curve. One move and one rotation tween at most per object: a
// new tween of the same kind on the same object replaces the running one.
#include <functional>

#include "platform/handle.h"
#include "platform/math.h"
#include "platform/placement.h"

namespace unveil {

class Object;

enum class Ease { linear, in_cubic, out_cubic, in_out_cubic, in_out_sine, out_back };
enum class Axis { x, y, z };

/// Eased progress for t in [0, 1].
float ease(Ease curve, float t);

using TweenId = HandleId;

namespace tween {
/// Moves one component of the position (world or local) to `target`.
TweenId move(Object& obj, Axis axis, float target, float seconds, Ease curve, Space space,
             std::function<void()> on_complete = {});
/// Moves the whole position to `target`.
TweenId move_to(Object& obj, vec3 target, float seconds, Ease curve, Space space,
                std::function<void()> on_complete = {});
/// Turns one Euler component (degrees) to `target_degrees` the short way round.
TweenId rotate(Object& obj, Axis axis, float target_degrees, float seconds, Ease curve, Space space,
               std::function<void()> on_complete = {});
void cancel(TweenId id);
void cancel_all(Object& obj);
bool is_running(TweenId id);
}  // namespace tween

}  // namespace unveil
