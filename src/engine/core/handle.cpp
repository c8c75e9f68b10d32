#include "platform/handle.h"

#include <vector>

namespace unveil {
namespace detail {
constinit std::vector<HandleSlot> handle_slots;
}  // namespace detail

namespace {
using detail::handle_slots;
constinit std::vector<uint32_t> free_slots;

HandleId acquire(Handled* h) {
  uint32_t index;
  if (handle_slots.empty()) handle_slots.push_back({});  // slot 0: a zero HandleId is null
  if (!free_slots.empty()) {
    index = free_slots.back();
    free_slots.pop_back();
  } else {
    index = static_cast<uint32_t>(handle_slots.size());
    handle_slots.push_back({});
  }
  handle_slots[index].target = h;
  return {index, handle_slots[index].generation};
}
}  // namespace

Handled::Handled() : handle_(acquire(this)) {}
Handled::Handled(const Handled&) : handle_(acquire(this)) {}

Handled::~Handled() {
  detail::HandleSlot& s = handle_slots[handle_.index];
  s.target = nullptr;
  ++s.generation;
  free_slots.push_back(handle_.index);
}

}  // namespace unveil
