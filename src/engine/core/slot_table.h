#pragma once
// The slot table behind the backends' generation-checked handles (meshes, textures, sound
// sources). Slot 0 is never used, so a zero index is always null; freeing a slot bumps its
// generation, so an old handle to it reads as stale.
#include <cstdint>
#include <optional>
#include <vector>

namespace unveil {

template <class T>
class SlotTable {
 public:
  struct Key {
    uint32_t index = 0;
    uint32_t generation = 0;
  };

  Key insert(T value) {
    uint32_t i;
    if (!free_.empty()) {
      i = free_.back();
      free_.pop_back();
    } else {
      i = static_cast<uint32_t>(slots_.size());
      slots_.push_back({});
    }
    slots_[i].value = std::move(value);
    return {i, slots_[i].generation};
  }

  T* get(uint32_t index, uint32_t generation) {
    if (index == 0 || index >= slots_.size()) return nullptr;
    Slot& s = slots_[index];
    return s.value && s.generation == generation ? &*s.value : nullptr;
  }
  const T* get(uint32_t index, uint32_t generation) const {
    return const_cast<SlotTable*>(this)->get(index, generation);
  }

  /// Moves the value out and frees the slot; empty when the handle was stale.
  std::optional<T> take(uint32_t index, uint32_t generation) {
    T* v = get(index, generation);
    if (!v) return std::nullopt;
    std::optional<T> out(std::move(*v));
    slots_[index].value.reset();
    ++slots_[index].generation;
    free_.push_back(index);
    return out;
  }

  /// Frees the slot; false when the handle was stale.
  bool erase(uint32_t index, uint32_t generation) { return take(index, generation).has_value(); }

  template <class F>
  void for_each(F&& f) {
    for (auto& s : slots_)
      if (s.value) f(*s.value);
  }

 private:
  struct Slot {
    std::optional<T> value;
    uint32_t generation = 1;
  };
  std::vector<Slot> slots_ = std::vector<Slot>(1);  // slot 0 stays empty: the null handle
  std::vector<uint32_t> free_;
};

}  // namespace unveil
