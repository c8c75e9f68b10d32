#pragma once
// Hands trigger contacts to the game: collected after a physics step, dispatched once it returned.
#include <vector>

#include "platform/physics.h"

namespace unveil {

/// One touching pair; `trigger` is a trigger volume, `other` any volume it touches.
struct TriggerContact {
  Ref<Collider> trigger;
  Ref<Collider> other;
};

/// For each contact in order: on_trigger(other) on the enabled components of the trigger's object,
/// then on_trigger(trigger) on those of the other's object. Each call first checks that both volumes
/// still exist and are switched on, so a handler may destroy, disable or move anything.
void dispatch_trigger_contacts(const std::vector<TriggerContact>& contacts);

}  // namespace unveil
