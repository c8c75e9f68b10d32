#pragma once
// The tower: a ring of 36 columns by 3 rows of blocks around the stage's statue. A stage is 2 or 3
// sub-stages stacked downwards; only the current sub-stage exists as blocks, the rows of the later
// ones stand as veils. The tower turns at a speed the blade steers, rises to each new sub-stage and
// reveals the statue at the clear.
//
// Grid index of the block in row r (0 = top of the sub-stage), column c: r * column + c.
// Stage row of row r of sub-stage s: (s - 1) * row + r; ar_width holds one entry per stage row.
#include <cstdint>
#include <vector>

#include "game/box.h"
#include "platform/render.h"
#include "platform/scene.h"

namespace unveil {

class statue;

class map : public Behaviour<map> {
 public:
  static inline map* instance = nullptr;
  static constexpr int32_t kColumn = 36, kRow = 3;
  static constexpr float kGapY = 0.45f;
  /// Blocks per row, around the ring.
  static inline int32_t column = kColumn;
  /// Rows per sub-stage.
  static inline int32_t row = kRow;
  /// Vertical distance between two rows (world units); set at every stage start.
  static inline float gapY = kGapY;
  /// Extra vertical distance between two sub-stages; set at every stage start.
  static inline float subGapY = 0;
  /// Local height of the current sub-stage's top row; set at every generation.
  static inline float sy = 0;
  /// World height of the current sub-stage's bottom row when its top row is at 0.
  static float endY() { return -(gapY * static_cast<float>(row - 1)); }
  /// Puts the statics back to their values before any stage (a fresh start of the program).
  static void reset_statics();

  // Layout.
  Ref<Object> box_statue;  ///< parent of the stage's statue
  Ref<Object> box_veil;    ///< parent of the veils
  Ref<Object> pre_box;
  Ref<Object> pre_trap;
  Ref<Object> pre_veil;
  Ref<Object> pre_veil2;   ///< nothing creates it
  int32_t statueResourceNum = 0;
  /// Per texture variant; ar_blockMat's length is the number of variants, the others are at least as long.
  std::vector<Material> ar_blockMat;
  std::vector<Material> ar_statueMat;
  std::vector<Material> ar_veilMat;
  std::vector<Material> ar_trapMat;
  std::vector<color> ar_ptCutColor;

  // The books of the current sub-stage, by grid index.
  std::vector<Ref<Object>> ar_obj;       ///< emptied when the block pops
  std::vector<bool> ar_objExist;         ///< true until the block pops
  std::vector<box::en_type> ar_boxType;
  std::vector<Ref<Object>> ar_veil;      ///< veils still standing, in creation order
  std::vector<Ref<Object>> ar_veil2;     ///< never filled
  std::vector<float> ar_width;           ///< width multiplier per stage row
  int32_t totalObjNum = 0;
  int32_t leftObjNum = 0;
  float originSpeed = 90;  ///< degrees per second at blade x = 1
  float curSpeed = 0;      ///< degrees per second applied at the next physics step
  int32_t statueNum = 0;
  Ref<Object> statue;
  Ref<unveil::statue> c_statue;
  int32_t texNum = 0;
  Ref<Object> pre_ef_laneClear;
  Ref<Object> pre_ef_statueClear;
  Ref<Object> clearDeco;

  /// Rebuilds the tower for game::playStage and stageSub; at sub-stage 1 also chooses the statue,
  /// the variant, the number of sub-stages, the widths and the veils.
  void reset();
  void generate();
  void setTrap(int32_t rowN, int32_t columnN);
  /// (columnN mod column) + rowN * column: a column past the ring's end wraps to its start.
  static int32_t getMapInt(int32_t rowN, int32_t columnN);

  /// The next sub-stage: rebuilt lower down, then the tower rises to bring it to the blade.
  void nextSub();
  /// The clear sequence: the half-second reveal of the statue.
  void clear();
  /// The blade's "hit": accepted, changes nothing.
  void hit() {}
  /// The lane rule for row `n` of the sub-stage: with no plain block left, its traps are thrown.
  void checkLaneNoTrap(int32_t n);
  /// Keeps a block that left play (switched off, unpopped) for a later rebuild, which places it
  /// again instead of copying its template anew. Refs to it read empty from here on, as if it had
  /// been destroyed.
  void keep(Object& block);

  void awake() override;
  void on_destroy() override;
  /// The turn: by the speed of the previous step, then the speed the blade asks for now.
  void fixed_update() override;
  bool on_message(std::string_view n) override;

 private:
  vec3 statuePos_clear() const;
  void build_stage();
  void build_veils();
  /// A block of that kind for the rebuild, standing under the tower as a fresh copy of its
  /// template would: this rebuild's unpopped blocks first, then kept ones, then a new copy.
  Object* take_block(box::en_type type);

  // Spare: still switched on, unpopped, from the sub-stage being rebuilt; kept: switched off.
  // Either kind serves for both (box::become), so the pool never holds more than play needed.
  std::vector<Ref<Object>> spare_, kept_;
};

}  // namespace unveil
