#pragma once
// A block of the tower, on the block's root object: knows its grid index and type, and keeps the
// tower's books when it pops (the message "pop" from its own collision part).
#include <cstdint>

#include "platform/render.h"
#include "platform/scene.h"

namespace unveil {

class boxColl;

class box : public Behaviour<box> {
 public:
  enum class en_type { box, trap };

  int32_t n = 0;  ///< grid index in the tower
  en_type st_type = en_type::box;  ///< matches the collision part's tag (template)
  Ref<unveil::boxColl> boxColl;    ///< the collision part's component (template)
  Ref<Object> tr_coll;             ///< the collision part (template)
  Ref<Object> skin;                ///< the visual part (template)
  Ref<mesh_renderer> mr;           ///< the visual part's renderer (template)

  void setup(int32_t _n, const Material& m);
  /// The books: empties the tower's entry; the first pop lowers leftObjNum and adds 1 to the
  /// score; a plain block then applies the lane rule to its row.
  void pop();
  /// Thrown off by the lane rule.
  void lanePop();

  bool on_message(std::string_view name) override;
  void remap_refs(const RefRemap& m) override;
};

}  // namespace unveil
