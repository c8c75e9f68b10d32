#include "platform/handle.h"

#include <vector>

namespace unveil {
namespace {
// Slot 0 is never used, so a zero HandleId is null.
struct Slot {
  Handled* target = nullptr;
  uint32_t generation = 1;
};
struct Table {
  std::vector<Slot> slots{Slot{}};
  std::vector<uint32_t> free;
};
Table& table() {
  static Table t;
  return t;
}

HandleId acquire(Handled* h) {
  Table& t = table();
  uint32_t index;
  if (!t.free.empty()) {
    index = t.free.back();
    t.free.pop_back();
  } else {
    index = static_cast<uint32_t>(t.slots.size());
    t.slots.push_back({});
  }
  t.slots[index].target = h;
  return {index, t.slots[index].generation};
}
}  // namespace

Handled::Handled() : handle_(acquire(this)) {}
Handled::Handled(const Handled&) : handle_(acquire(this)) {}

Handled::~Handled() {
  Table& t = table();
  Slot& s = t.slots[handle_.index];
  s.target = nullptr;
  ++s.generation;
  t.free.push_back(handle_.index);
}

namespace detail {
Handled* resolve_handle(HandleId id) {
  if (!id.index) return nullptr;
  Table& t = table();
  if (id.index >= t.slots.size()) return nullptr;
  const Slot& s = t.slots[id.index];
  return s.generation == id.generation ? s.target : nullptr;
}
}  // namespace detail

}  // namespace unveil
