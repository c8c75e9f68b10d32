#include "platform/random.h"

#include <random>

namespace unveil::random {
namespace {
uint64_t rotl(uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
// Each stream's key is the seed mixed with its own constant, so the streams never run in step.
constexpr uint64_t kShowKey = 0x5e0f5e0f5e0f5e0full;

uint64_t entropy() {
  std::random_device rd;
  return (static_cast<uint64_t>(rd()) << 32) ^ rd();
}
}  // namespace

void stream::seed(uint64_t v) {
  // splitmix64 fills the state.
  for (auto& w : s_) {
    v += 0x9e3779b97f4a7c15ull;
    uint64_t z = v;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    w = z ^ (z >> 31);
  }
}

uint64_t stream::next() {
  uint64_t r = rotl(s_[1] * 5, 7) * 9, t = s_[1] << 17;
  s_[2] ^= s_[0]; s_[3] ^= s_[1]; s_[1] ^= s_[2]; s_[0] ^= s_[3]; s_[2] ^= t; s_[3] = rotl(s_[3], 45);
  return r;
}

int stream::range(int min, int max_exclusive) {
  if (max_exclusive <= min) return min;
  uint64_t span = static_cast<uint64_t>(static_cast<int64_t>(max_exclusive) - min);
  // Rejection keeps the draw uniform for any span.
  uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  uint64_t v;
  do v = next(); while (v >= limit);
  return static_cast<int>(min + static_cast<int64_t>(v % span));
}

float stream::value() {
  // 24 random bits over 2^24 - 1 reach both 0 and 1 exactly.
  return static_cast<float>(next() >> 40) / 16777215.0f;
}

float stream::range(float min, float max) { return min + (max - min) * value(); }

vec3 stream::inside_unit_sphere() {
  for (;;) {
    vec3 p{range(-1.0f, 1.0f), range(-1.0f, 1.0f), range(-1.0f, 1.0f)};
    if (p.sqr_length() <= 1.0f) return p;
  }
}

stream& rules() {
  static stream s{entropy()};
  return s;
}
stream& show() {
  static stream s{entropy()};
  return s;
}

int range(int min, int max_exclusive) { return rules().range(min, max_exclusive); }
float range(float min, float max) { return rules().range(min, max); }
vec3 inside_unit_sphere() { return rules().inside_unit_sphere(); }
float value() { return rules().value(); }

void seed(uint64_t s) {
  rules().seed(s);
  show().seed(s ^ kShowKey);
}
void seed_from_entropy() { seed(entropy()); }

}  // namespace unveil::random
