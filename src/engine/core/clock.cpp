/*
 * Forwards clock queries to the World singleton, so the values follow that world's state, except
 * the fixed step, which is a constant; the two time readings are narrowed to float.
 */
#include "platform/clock.h"

#include "engine/core/world.h"

namespace unveil::time {
float delta_time() { return World::get().delta_time(); }
float unscaled_delta_time() { return World::get().unscaled_delta_time(); }
float fixed_delta_time() { return kFixedStep; }
float time_scale() { return World::get().time_scale(); }
void set_time_scale(float scale) { World::get().set_time_scale(scale); }
float time() { return static_cast<float>(World::get().now()); }
float time_since_level_load() { return static_cast<float>(World::get().level_time()); }
uint64_t frame_count() { return World::get().frame_count(); }
}  // namespace unveil::time
