#include "platform/random.h"

#include <random>

namespace unveil::random {
namespace {
// xoshiro256** with a splitmix64 seeder: the same draws on every platform for a given seed.
struct Generator {
  uint64_t s[4];
  static uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
  void seed(uint64_t v) {
    for (auto& w : s) {
      v += 0x9e3779b97f4a7c15ull;
      uint64_t z = v;
      z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
      z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
      w = z ^ (z >> 31);
    }
  }
  uint64_t next() {
    uint64_t r = rotl(s[1] * 5, 7) * 9, t = s[1] << 17;
    s[2] ^= s[0]; s[3] ^= s[1]; s[1] ^= s[2]; s[0] ^= s[3]; s[2] ^= t; s[3] = rotl(s[3], 45);
    return r;
  }
};
Generator& gen() {
  static Generator g = [] { Generator x; x.seed(std::random_device{}()); return x; }();
  return g;
}
}  // namespace

int range(int min, int max_exclusive) {
  if (max_exclusive <= min) return min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max_exclusive) - min);
  // Rejection keeps the draw uniform for any span.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t v;
  do v = gen().next(); while (v >= limit);
  return static_cast<int>(min + static_cast<int64_t>(v % span));
}

float value() {
  // 24 random bits over 2^24 - 1 reach both 0 and 1 exactly.
  return static_cast<float>(gen().next() >> 40) / 16777215.0f;
}

float range(float min, float max) { return min + (max - min) * value(); }

vec3 inside_unit_sphere() {
  for (;;) {
    vec3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
    if (p.sqr_length() <= 1.0f) return p;
  }
}

void seed(uint64_t s) { gen().seed(s); }
void seed_from_entropy() {
  std::random_device rd;
  gen().seed((static_cast<uint64_t>(rd()) << 32) ^ rd());
}

}  // namespace unveil::random
