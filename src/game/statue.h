#pragma once
// On the root of every statue template: how to colour, size and animate that statue. The root's
// first child carries the model (a mesh renderer, or an animator for an animated statue whose
// first child carries the skinned mesh renderer).
#include "platform/render.h"
#include "platform/scene.h"

namespace unveil {

class statue : public Behaviour<statue> {
 public:
  bool isSmr = false;       ///< skinned and animated: frozen during play, played at the clear
  bool isVertical = false;  ///< moved and laid down -90 degrees about z at the clear
  float height = 3;         ///< world units; sets the row spacing and the clear position
  /// The model's bounds in the root's own space, as the template places it (layout): the root
  /// stands at the model's top, so bounds_hi.y is 0 and bounds_lo.y is -height.
  vec3 bounds_lo{-0.5f, -3, -0.5f}, bounds_hi{0.5f, 0, 0.5f};
  /// The model's largest distance from the root's vertical axis (layout).
  float radius = 0.5f;

  // Looked up afresh on every read; null when the template lacks the part.
  mesh_renderer* mr() const;
  skinned_mesh_renderer* smr() const;
  animator* ani() const;

  void setMat(const Material& mat);
};

}  // namespace unveil
