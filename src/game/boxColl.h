#pragma once
// The collision part of a block: the volume the blade touches. Popping turns the block into a
// free-falling body thrown off the tower; once its collision part falls below height -10 the whole
// block is destroyed.
#include "platform/physics.h"
#include "platform/scene.h"

namespace unveil {

class boxColl : public Behaviour<boxColl> {
 public:
  /// Below this world height the fallen block is destroyed.
  static constexpr float kRemoveHeight = -10.0f;

  Ref<Object> gbj;      ///< the block's root object (template)
  Ref<Rigidbody> rigid; ///< kinematic until the block pops (template)
  Ref<Collider> coll;   ///< enabled until the block pops (template)

  /// A cut: released from the tower at its world pose, switched off, handed to gravity, thrown
  /// with a force and torque, then "pop" to the block's root for the books.
  void pop();
  /// Thrown off by the lane rule: switched off and thrown, but left in the tower's hierarchy.
  void lanePop();

  void update() override;
  bool on_message(std::string_view n) override;
  void remap_refs(const RefRemap& m) override {
    m(gbj);
    m(rigid);
    m(coll);
  }
};

}  // namespace unveil
