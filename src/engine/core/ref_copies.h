#pragma once
// The Refs made while one template's components are copied (see detail::ref_copies).
#include <vector>

#include "platform/handle.h"

namespace unveil::detail {

struct RefCopies {
  std::vector<HandleId*> ids;  ///< every live Ref the copies made, by the address of its id
};

/// Notes the Refs made in its scope; scopes do not nest.
class NoteRefCopies {
 public:
  explicit NoteRefCopies(RefCopies& into) { ref_copies = &into; }
  ~NoteRefCopies() { ref_copies = nullptr; }
  NoteRefCopies(const NoteRefCopies&) = delete;
  NoteRefCopies& operator=(const NoteRefCopies&) = delete;
};

}  // namespace unveil::detail
