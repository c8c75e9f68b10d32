#pragma once
// The Bullet world we step: a discrete dynamics world whose bodies each carry an angular speed
// limit, applied after the solver and before positions are integrated (so a clamped body never
// turns further in one step than its limit allows).
#include <btBulletDynamicsCommon.h>

namespace unveil {

class SimBody : public btRigidBody {
 public:
  using btRigidBody::btRigidBody;
  btScalar max_angular_speed = 7;  ///< radians per second
};

class SimWorld : public btDiscreteDynamicsWorld {
 public:
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

 protected:
  void integrateTransforms(btScalar time_step) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* b = m_nonStaticRigidBodies[i];
      if (b->isStaticOrKinematicObject()) continue;
      btScalar limit = static_cast<SimBody*>(b)->max_angular_speed;
      btVector3 w = b->getAngularVelocity();
      btScalar len2 = w.length2();
      if (len2 > limit * limit) b->setAngularVelocity(w * (limit / btSqrt(len2)));
    }
    btDiscreteDynamicsWorld::integrateTransforms(time_step);
  }
};

}  // namespace unveil
