#pragma once
// The collision part of a block: the volume the blade touches. Popping turns the block into a
// free-falling body thrown off the tower; the whole block is destroyed once its collision part
// falls below height -10, or once it has lain still for kRestSeconds (on the tower's base, say),
// or kFallSeconds after it popped, or when more than kMaxFalling popped blocks are about (the
// oldest first), so the blocks in play stay bounded however fast they are cut.
#include "platform/physics.h"
#include "platform/scene.h"

namespace unveil {

class boxColl : public Behaviour<boxColl> {
 public:
  /// Below this world height the fallen block is destroyed.
  static constexpr float kRemoveHeight = -10.0f;
  /// A popped block lying still (slower than kStillSpeed) this long, in scaled seconds, is removed.
  static constexpr float kRestSeconds = 1.0f;
  static constexpr float kStillSpeed = 0.05f;
  /// A popped block is removed this long after its pop wherever it is: out of play by then.
  static constexpr float kFallSeconds = 4.0f;
  /// At most this many popped blocks at once; a pop beyond it removes the oldest.
  static constexpr size_t kMaxFalling = 300;

  Ref<Object> gbj;      ///< the block's root object (template)
  Ref<Rigidbody> rigid; ///< kinematic until the block pops (template)
  Ref<Collider> coll;   ///< enabled until the block pops (template)

  /// A cut: released from the tower at its world pose, switched off, handed to gravity, thrown
  /// with a force and torque, then "pop" to the block's root for the books.
  void pop();
  /// Thrown off by the lane rule: switched off and thrown, but left in the tower's hierarchy.
  void lanePop();

  /// Whether the block has popped (it is falling or lying where it fell).
  bool popped() const { return popped_; }
  /// Popped blocks that may still be about, oldest first (entries of removed ones read empty).
  static size_t falling_count();

  void update() override;
  bool on_message(std::string_view n) override;
  void remap_refs(const RefRemap& m) override {
    m(gbj);
    m(rigid);
    m(coll);
  }

 private:
  void released();

  bool popped_ = false;
  float since_pop_ = 0;
  float still_for_ = 0;
};

}  // namespace unveil
