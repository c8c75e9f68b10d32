#include "game/boxColl.h"

#include "platform/random.h"

namespace unveil {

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
  if (gbj) send_message(*gbj, "pop");
}

void boxColl::update() {
  if (object()->position().y < kRemoveHeight && gbj) destroy(gbj);
}

bool boxColl::on_message(std::string_view n) {
  if (n == "pop") {
    pop();
    return true;
  }
  return false;
}

}  // namespace unveil
