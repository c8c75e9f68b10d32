#pragma once
// The blade: turns the player's drag into travel between the rows of the current sub-stage and
// sideways within x -1..1, owns the boost gauge and the health, and cuts what its trigger touches.
//
// Units: world units for positions, screen pixels (origin bottom-left, y up) for the pointer,
// degrees for rotation angles, radians per second for angular velocity.
#include <vector>

#include "platform/physics.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace unveil {

class pointer : public Behaviour<pointer> {
 public:
  static inline pointer* instance = nullptr;

  /// Health lost per second of physics time while the blade drains (see drains()); a run whose
  /// health reaches 0 is over. A cut lifts health to at least 0.7 (see on_trigger), so at this rate
  /// a player who cuts at least once every 7 s never dies, and one who holds the blade still from
  /// full health loses in 10 s.
  static constexpr float kHpDrainPerSecond = 0.1f;
  /// The drag's response, in pixels of the 720-wide reference screen (see reference_pixels): the
  /// blade rises kHeightPerPixel x kReferenceFrame world units per pixel and moves
  /// kSidewaysPerPixel world units sideways per pixel, whatever the frame rate, so a finger moved
  /// a given distance moves the blade the same at 15 fps as at 120. A vertical move faster than
  /// kJumpPixels per kReferenceFrame is a jump (a finger that landed elsewhere) and is ignored;
  /// at 60 fps and above that is a move of more than kJumpPixels in one frame.
  static constexpr float kJumpPixels = 100;
  static constexpr float kHeightPerPixel = 0.5f;
  static constexpr float kSidewaysPerPixel = 0.007f;
  static constexpr float kReferenceFrame = 1.0f / 60.0f;
  static constexpr float kReferenceWidth = 720;
  /// Reference pixels per screen pixel: kReferenceWidth over the screen's shorter side, so the same
  /// share of the screen moves the blade the same on every size and density (1 at 720 x 1280).
  static float reference_pixels();
  /// Health under which the HUD warns.
  static constexpr float kHpLow = 0.3f;

  Ref<Object> skin;       ///< the visible blade, a child of this object
  Ref<Object> ef_normal;  ///< shown while not boosted
  Ref<Object> ef_boost;   ///< shown while boosted
  std::vector<Ref<particle_system>> pt_cut;  ///< each emits on every cut; the tower sets their colour
  std::vector<int> pt_emmitCount;            ///< particles per cut, by the index of pt_cut

  static inline float boost_max = 100;

  bool jammed = false;
  uint32_t layer_jammed = 0;
  /// The finger is down for the blade: set when a press is seen, cleared when a release is seen.
  bool isDown = false;

  // Properties.
  /// The boost gauge, 0..boost_max. Reaching boost_max starts the boost; reaching 0 ends it.
  /// Puts the boost back to empty and off, as before any game (no sound, no shake).
  static void reset_statics() { _boost_cur = 0; _boost_on = false; }
  static float boost_cur() { return _boost_cur; }
  static void boost_cur(float v);
  static bool boost_on() { return _boost_on; }
  /// True plays "boost" (every time it is written true); then shows the effect that matches.
  static void boost_on(bool v);
  /// The row of the current sub-stage the blade aims at, 0 = top.
  int ty_int() const { return _ty_int; }
  void ty_int(int v) { _ty_int = v; }
  /// Health, held within 0..1.
  float hp() const { return _hp; }
  void hp(float v);
  /// The blade's world x: steers the tower's turn.
  float xr() const;

  /// Back at the top row, shown, not pressed, boost empty, health full; x is kept.
  void reset();
  /// Hidden, travel and aimed row zeroed, not pressed; a boost keeps running.
  void clear();
  /// Shown, boost empty, health full, lifted (a press from before the game over is let go);
  /// position and travel are left as they are.
  void revive();
  void nextSub() { isDown = false; }

  /// The run has had its first cut (cleared by reset, kept through a revive).
  bool hasCut() const { return _hasCut; }
  /// Whether health falls at this physics step: a live, unpaused run after its first cut, with the
  /// blade engaged (isDown) and not boosted.
  bool drains() const;

  /// ty / -gapY rounded to the nearest row, a value exactly halfway going to the even row.
  static int row_at_height(float ty, float gapY);

  void awake() override;
  void on_destroy() override;
  /// The frame step: reads the drag (only while a run is live, unpaused and no touch rests on UI).
  void update() override;
  /// The physics step: boost drain, skin spin, damping of the jolt, and the health drain.
  void fixed_update() override;
  /// The contact routine: cuts "box" and "trap" while pressed or boosted; jolts while pressed.
  void on_trigger(Collider& other) override;
  void remap_refs(const RefRemap& m) override;
  bool on_message(std::string_view name) override;

 private:
  float boost_decay_timer() const { return _boost_decay_timer; }
  void boost_decay_timer(float v);
  bool run_is_live() const;

  Ref<Rigidbody> rigid;
  float prev_mouseX = 0, prev_mouseY = 0;
  static inline float _boost_cur = 0;
  static inline bool _boost_on = false;
  float _boost_decay_timer = 0;
  float boost_decay_time = 0;
  float vy = 0;
  int _ty_int = 0;
  float _hp = 1;
  bool firstClick = true;
  bool _hasCut = false;
};

}  // namespace unveil
