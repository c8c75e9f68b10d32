#pragma once
// The one random generator of the game: unseeded in play, seeded for tests and autoplay.
#include <cstdint>

#include "platform/math.h"

namespace unveil::random {

/// Uniform integer in [min, max_exclusive); returns min when the range is empty.
int range(int min, int max_exclusive);
/// Uniform float in [min, max], both ends included.
float range(float min, float max);
/// Uniform point inside the unit sphere.
vec3 inside_unit_sphere();
/// Uniform float in [0, 1].
float value();

void seed(uint64_t s);
/// Seeds from the operating system's entropy (what play does).
void seed_from_entropy();

}  // namespace unveil::random
