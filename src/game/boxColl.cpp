/*
 * Throws popped blocks off the tower and later takes them out of play. Both pop and lanePop make
 * the body dynamic, push it, queue the block through released and send "pop" to the block's root.
 * A block leaves through leave_play, called by update for height, rest or age, or by released when
 * the queue is too long.
 */
#include "game/boxColl.h"

#include <deque>

#include "game/map.h"
#include "platform/clock.h"
#include "platform/new_game.h"
#include "platform/random.h"

namespace unveil {
namespace {
// Popped blocks in the order they popped. A block leaving play takes itself out; one destroyed
// with its scene only waits here, stale, until it leaves the front. The list never holds more
// than kMaxFalling + 1 entries.
std::deque<Ref<boxColl>>& falling() {
  static std::deque<Ref<boxColl>> q;
  return q;
}
[[maybe_unused]] const bool kNewGame = on_new_game([] { falling().clear(); });
}  // namespace

size_t boxColl::falling_count() {
  size_t n = 0;
  for (const Ref<boxColl>& c : falling()) n += c && c->gbj && !c->gbj->pending_destroy();
  return n;
}

void boxColl::released() {
  // Queues a block only once per pop, however often it is hit.
  if (popped_ || !gbj) return;
  popped_ = true;
  auto& q = falling();
  q.push_back(Ref<boxColl>(this));
  while (q.size() > kMaxFalling) {
    Ref<boxColl> oldest = q.front();
    // Taken off before leave_play, which would otherwise erase the entry itself.
    q.pop_front();
    if (boxColl* c = oldest.get()) c->leave_play();
  }
}

void boxColl::leave_play() {
  Object* root = gbj.get();
  if (!root || root->pending_destroy()) return;
  if (popped_) std::erase(falling(), Ref<boxColl>(this));
  map* tower = map::instance;
  if (!tower) {
    destroy(root);
    return;
  }
  // From here the block is put back as it was before its pop and handed to the tower instead of
  // being destroyed. popped_ is cleared only now because the erase above depends on it.
  root->set_active(false);  // its body and volume leave the simulation
  if (rigid) rigid->set_kinematic(true);
  if (coll) coll->set_enabled(true);
  popped_ = false;
  since_pop_ = still_for_ = 0;
  tower->keep(*root);
}

void boxColl::pop() {
  if (gbj) gbj->detach();
  if (coll) coll->set_enabled(false);
  if (rigid) {
    rigid->set_kinematic(false);
    float a = random::range(-100.0f, 100.0f);
    // With a between -100 and 100, the z force lies between -230 and -30, so its direction never
    // flips.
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
  // Tested before popped_, so a block that sinks this low without popping leaves play too.
  if (object()->position().y < kRemoveHeight) {
    leave_play();
    return;
  }
  if (!popped_) return;
  const float dt = time::delta_time();
  since_pop_ += dt;
  const Rigidbody* b = rigid.get();
  const bool still = !b || (b->velocity().sqr_length() < kStillSpeed * kStillSpeed &&
                            b->angular_velocity().sqr_length() < kStillSpeed * kStillSpeed);
  // Any movement sets the rest time back to 0, so only an unbroken rest counts; a block without a
  // body counts as still.
  still_for_ = still ? still_for_ + dt : 0;
  if (since_pop_ >= kFallSeconds || still_for_ >= kRestSeconds) leave_play();
}

bool boxColl::on_message(std::string_view n) {
  if (n == "pop") {
    pop();
    return true;
  }
  return false;
}

}  // namespace unveil
