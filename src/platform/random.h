#pragma once
// The game's random numbers, one stream per concern, so that what is only shown never shifts what
// is played. The rules stream (the free functions below) draws the tower, its traps and variants
// and the blocks' throws; the show stream draws what only the eye sees (the collection's veils and
// colours, effects). Unseeded in play; `seed` makes every stream repeatable for tests and autoplay.
#include <cstdint>

#include "platform/math.h"

namespace unveil::random {

/// One repeatable sequence (xoshiro256**): the same draws on every platform for a given seed.
class stream {
 public:
  explicit stream(uint64_t key = 0) { seed(key); }
  /// Uniform integer in [min, max_exclusive); returns min when the range is empty.
  int range(int min, int max_exclusive);
  /// Uniform float in [min, max], both ends included.
  float range(float min, float max);
  /// Uniform point inside the unit sphere.
  vec3 inside_unit_sphere();
  /// Uniform float in [0, 1].
  float value();
  uint64_t next();
  void seed(uint64_t key);

 private:
  uint64_t s_[4];
};

/// What decides play: the tower, its traps and variants, the blocks' throws.
stream& rules();
/// What is only shown: the collection's veils and colours, particles, shakes.
stream& show();

/// Draws from the rules stream.
int range(int min, int max_exclusive);
/// Draws from the rules stream.
float range(float min, float max);
/// Draws from the rules stream.
vec3 inside_unit_sphere();
/// Draws from the rules stream.
float value();

/// Seeds every stream from `s`, each with a key of its own.
void seed(uint64_t s);
/// Seeds every stream from the operating system's entropy (what play does).
void seed_from_entropy();

}  // namespace unveil::random
