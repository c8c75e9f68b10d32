#pragma once
// The Refs made while one template's components are copied (see detail::ref_copies): what
// instantiate checks each component's remap_refs list against.
#include <cassert>
#include <vector>

#include "platform/handle.h"

namespace unveil::detail {

/// A live Ref made by the copy of a component: the address of its id, and which copy made it.
struct NotedRef {
  HandleId* id;
  size_t owner;  ///< index of the copied component, in the order instantiate made them
};

struct RefCopies {
  std::vector<NotedRef> ids;
  /// Set while a component is being copied: only the Refs made then are the copy's. Refs that die
  /// are forgotten the whole time, so every address kept is a live Ref.
  bool copying = false;
  size_t owner = 0;  ///< the component being copied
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
