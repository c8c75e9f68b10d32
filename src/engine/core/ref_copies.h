#pragma once
// The Refs made while one template's components are copied (see detail::ref_copies).
#include <cassert>
#include <vector>

#include "platform/handle.h"

namespace unveil::detail {

struct RefCopies {
  std::vector<HandleId*> ids;  ///< every live Ref the copies made, by the address of its id
  /// Set while a component is being copied: only the Refs made then are the copy's. Refs that die
  /// are forgotten the whole time, so every address kept is a live Ref.
  bool copying = false;
};

/// Notes the Refs made in its scope; scopes do not nest.
class NoteRefCopies {
 public:
  explicit NoteRefCopies(RefCopies& into) {
    assert(!ref_copies && "one copy at a time");
    ref_copies = &into;
  }
  ~NoteRefCopies() { ref_copies = nullptr; }
  NoteRefCopies(const NoteRefCopies&) = delete;
  NoteRefCopies& operator=(const NoteRefCopies&) = delete;
};

}  // namespace unveil::detail
