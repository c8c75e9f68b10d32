#pragma once
// The collection screen: every statue in one scrolling column. The won ones turn in the variant
// the player chose, each beside a row of UI; the others stand veiled below them. The statues are
// scene objects on their own render layer, drawn by the screen's own camera in front of the list,
// and their column follows the list's scroll position every frame.
//
// The first enabling builds nothing (the layout enables the screen at scene start and closes it
// during start-up); every later one builds the whole screen anew from the stored records over
// three frames (co_setup), and closing it destroys what was built, also halfway through.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/scene.h"
#include "platform/ui.h"

namespace unveil {

class list_statue;

class ui_statue : public Behaviour<ui_statue> {
 public:
  static inline ui_statue* instance = nullptr;

  // Layout.
  Ref<Object> pre_collectVeil;  ///< the veil over a statue not yet won; carries a mesh renderer
  /// The veil's mesh at scale 1 (layout): the radius and height of its shoulders (below them it
  /// only widens; above them the crown closes) and the height of its hem, so it can be sized to
  /// cover the statue under it.
  float veil_shoulder_radius = 0.36f, veil_shoulder_y = 0.41f, veil_hem_y = -0.42f;
  Ref<text> tx_collect;         ///< "won / total" variants
  Ref<Object> tr_3d;            ///< parent of the screen's statues
  std::string layer_3d;         ///< render layer the statues are drawn on
  Ref<rect_transform> tr_content;  ///< the scrolled content of the list; parent of the rows
  Ref<Object> pre_listStatue;   ///< a row; carries list_statue

  /// The first enabling is still to come.
  bool first = true;
  /// World units: the column's offset below the content, the distance between two statues, and
  /// the extra length of the content.
  float sy = -5;
  float gapY = 4;
  float marginY = 3;
  /// Won variants, summed over the won statues.
  int32_t collectCount = 0;
  /// One row per won statue, in statue-number order; ar_statue holds their statues in the same
  /// order; ar_veilStatue the numbers of the statues not yet won, ascending.
  std::vector<Ref<list_statue>> ar_list_statue;
  std::vector<Ref<Object>> ar_statue;
  std::vector<int32_t> ar_veilStatue;

  void awake() override;
  /// Clears the new-item badge and starts co_setup.
  void on_enable() override;
  /// The statue column follows the content: tr_3d at (0, content height + sy, 80).
  void update() override;
  /// Turns the game camera back on and destroys the rows and the statues, the last first.
  void on_disable() override;
  void on_destroy() override;
  void remap_refs(const RefRemap& m) override {
    m(pre_collectVeil); m(tx_collect); m(tr_3d); m(tr_content); m(pre_listStatue);
  }

 private:
  Sequence co_setup();
};

}  // namespace unveil
