#include "platform/handle.h"

#include <cstdlib>

#include "engine/core/ref_copies.h"

namespace unveil {
namespace detail {
constinit HandleTable handle_table;
RefCopies* ref_copies = nullptr;

void note_ref(HandleId* id) {
  if (ref_copies->copying) ref_copies->ids.push_back({id, ref_copies->owner});
}
void forget_ref(HandleId* id) {
  // A temporary of the copy going away; the list is short and the newest entries are likeliest.
  auto& ids = ref_copies->ids;
  for (size_t i = ids.size(); i-- > 0;)
    if (ids[i].id == id) {
      ids.erase(ids.begin() + static_cast<std::ptrdiff_t>(i));
      return;
    }
}
}  // namespace detail

namespace {
using detail::handle_table;

template <class T>
void grow(T*& data, uint32_t& capacity) {
  uint32_t n = capacity ? capacity * 2 : 1024;
  auto* p = static_cast<T*>(std::realloc(static_cast<void*>(data), sizeof(T) * n));
  if (!p) std::abort();  // out of memory, as operator new would end it
  data = p;
  capacity = n;
}

HandleId acquire(Handled* h) {
  detail::HandleTable& t = handle_table;
  uint32_t index;
  if (t.free_count) {
    index = t.free[--t.free_count];
  } else {
    if (t.size == 0) t.size = 1;  // slot 0: a zero HandleId is null
    if (t.size >= t.capacity) grow(t.slots, t.capacity);
    index = t.size++;
    t.slots[index] = {};
  }
  t.slots[index].target = h;
  return {index, t.slots[index].generation};
}
}  // namespace

Handled::Handled() : handle_(acquire(this)) {}
Handled::Handled(const Handled&) : handle_(acquire(this)) {}

void Handled::renew_handle() {
  detail::HandleSlot& s = handle_table.slots[handle_.index];
  handle_.generation = ++s.generation;
}

Handled::~Handled() {
  detail::HandleTable& t = handle_table;
  detail::HandleSlot& s = t.slots[handle_.index];
  s.target = nullptr;
  ++s.generation;
  if (t.free_count == t.free_capacity) grow(t.free, t.free_capacity);
  t.free[t.free_count++] = handle_.index;
}

}  // namespace unveil
