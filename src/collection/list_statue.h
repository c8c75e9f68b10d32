#pragma once
// One row of the collection screen: the won variants of one statue, shown as icons, and the tap
// that steps the statue through them.
#include <cstdint>
#include <vector>

#include "game/statue.h"
#include "platform/scene.h"

namespace unveil {


class list_statue : public Behaviour<list_statue> {
 public:
  /// One icon per texture variant, indexed by variant number (template).
  std::vector<Ref<Object>> ar_texIcon;
  /// The row's place: the index of its statue in ui_statue::ar_statue.
  int32_t uiN = 0;
  int32_t statueN = 0;
  /// The row's statue, taken when the variant changes.
  Ref<unveil::statue> statue;
  /// Position in ar_info of the variant on display; -1 when the selected variant is not a won one.
  int32_t texSelection = 0;
  /// The won variants, ascending (the collection record without its selected variant).
  std::vector<int32_t> ar_info;

  /// `_ar_info` is a whole collection record: the selected variant, then the won ones.
  void setup(int32_t _uiN, int32_t _statueN, const std::vector<int>& _ar_info);
  /// The next won variant, ascending and round again; shown and stored as the selection.
  void changeNextTex();

  bool on_message(std::string_view n) override;
  void remap_refs(const RefRemap& m) override {
    for (auto& r : ar_texIcon) m(r);
    m(statue);
  }
};

}  // namespace unveil
