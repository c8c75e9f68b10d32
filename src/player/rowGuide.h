#pragma once
// The row guide: what the blade will cut, at a glance. A light band with dark edges round the
// row of the tower the blade aims at (light over dark blocks, dark lines over light ones, so it
// reads on every stage's colours and in greyscale), and the blade's shadow cast straight down on
// the first block beneath it. Shown while a run is live and the blade is shown; the band only
// while the blade's height cuts that row (a blade dragged high above the top row cuts nothing).
#include "platform/scene.h"

namespace unveil {

class rowGuide : public Behaviour<rowGuide> {
 public:
  static inline rowGuide* instance = nullptr;
  Ref<Object> band;    ///< the band round the aimed row: a unit-radius, unit-height mesh (layout)
  Ref<Object> shadow;  ///< the contact shadow: a unit disc in the xz plane (layout)
  /// Band radius per unit of the row's width factor: just outside the blocks' outer face (2.1).
  float rz = 2.16f;
  /// The blocks' outer and inner radii per unit of width: the shadow spans the block's top.
  float outer = 2.1f, inner = 1.5f;

  /// The world height of row `r` of the current sub-stage (centre of its blocks).
  static float row_height(int r);
  /// How far from a row's centre height the blade still cuts its blocks (half a block's volume
  /// and half the blade's).
  static float reach();
  /// Whether the blade, at its height, cuts row `r` of the current sub-stage.
  static bool reaches(int r);
  /// The standing block of row `r` of the current sub-stage nearest the blade's direction, and
  /// within half a block of it; null when that spot of the row is empty.
  static Object* block_under_blade(int r);
  /// The block the blade's shadow falls on: the first standing block under the blade whose top
  /// face is below the blade's height, from the aimed row down; null when there is none.
  static Object* shadow_block();

  void awake() override { instance = this; }
  void on_destroy() override {
    if (instance == this) instance = nullptr;
  }
  void update() override;
  void remap_refs(const RefRemap& m) override {
    m(band);
    m(shadow);
  }
};

}  // namespace unveil
