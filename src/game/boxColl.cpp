#include "game/boxColl.h"

#include <deque>

#include "platform/clock.h"
#include "platform/random.h"

namespace unveil {
namespace {
// Refs read empty once their block is gone, so a block removed by another rule only waits here,
// stale, until it leaves the front; the list never holds more than kMaxFalling + 1 entries.
std::deque<Ref<Object>>& falling() {
  static std::deque<Ref<Object>> q;
  return q;
}
}  // namespace

size_t boxColl::falling_count() {
  size_t n = 0;
  for (const Ref<Object>& o : falling()) n += o.get() && !o->pending_destroy();
  return n;
}

void boxColl::released() {
  if (popped_ || !gbj) return;
  popped_ = true;
  auto& q = falling();
  q.push_back(gbj);
  while (q.size() > kMaxFalling) {
    if (Object* o = q.front().get()) destroy(o);
    q.pop_front();
  }
}

void boxColl::pop() {
  if (gbj) gbj->detach();
  if (coll) coll->set_enabled(false);
  if (rigid) {
    rigid->set_kinematic(false);
    float a = random::range(-100.0f, 100.0f);
    rigid->add_force({-130.0f, 0.0f, a - 130.0f});
    float b = random::range(-100.0f, 100.0f);
    float c = random::range(-100.0f, 100.0f);
    rigid->add_torque({0.0f, b - 300.0f, c + 150.0f});
  }
  released();
  if (Object* root = object()->parent()) send_message(*root, "pop");
}

void boxColl::lanePop() {
  if (coll) coll->set_enabled(false);
  if (rigid) {
    rigid->set_kinematic(false);
    vec3 p = random::inside_unit_sphere();
    rigid->add_force(object()->forward() * -100.0f + p * 30.0f);
    vec3 q = random::inside_unit_sphere();
    rigid->add_torque(object()->right() * -100.0f + q * 30.0f);
  }
  released();
  if (gbj) send_message(*gbj, "pop");
}

void boxColl::update() {
  if (!gbj) return;
  if (object()->position().y < kRemoveHeight) {
    destroy(gbj);
    return;
  }
  if (!popped_) return;
  const float dt = time::delta_time();
  since_pop_ += dt;
  const Rigidbody* b = rigid.get();
  const bool still = !b || (b->velocity().sqr_length() < kStillSpeed * kStillSpeed &&
                            b->angular_velocity().sqr_length() < kStillSpeed * kStillSpeed);
  still_for_ = still ? still_for_ + dt : 0;
  if (since_pop_ >= kFallSeconds || still_for_ >= kRestSeconds) destroy(gbj);
}

bool boxColl::on_message(std::string_view n) {
  if (n == "pop") {
    pop();
    return true;
  }
  return false;
}

}  // namespace unveil
