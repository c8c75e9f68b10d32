#pragma once
// Generation-checked handles. Every scene object and component has a slot in one table; a `Ref<T>`
// names the slot and the generation it saw, so it reads as empty once the thing is destroyed.
#include <cstddef>
#include <cstdint>

namespace unveil {

struct HandleId {
  uint32_t index = 0;  ///< 0 is the null handle
  uint32_t generation = 0;
  constexpr bool operator==(const HandleId&) const = default;
  constexpr explicit operator bool() const { return index != 0; }
};

/// Base of everything a `Ref` can name. Copying a Handled never copies its slot.
class Handled {
 public:
  Handled();
  Handled(const Handled&);
  Handled& operator=(const Handled&) { return *this; }
  virtual ~Handled();
  HandleId handle_id() const { return handle_; }
  /// A new handle in the same slot: every Ref taken before reads empty, as after destruction,
  /// while this lives on (a pooled object used again is a new thing to everyone else).
  void renew_handle();

 private:
  HandleId handle_;
};

namespace detail {
struct HandleSlot {
  Handled* target = nullptr;
  uint32_t generation = 1;
};
/// The one table: plain data, constant-initialised and never freed, so it outlives every
/// Handled, whatever the order of static destruction (slot 0 stays unused).
struct HandleTable {
  HandleSlot* slots = nullptr;
  uint32_t size = 0, capacity = 0;
  uint32_t* free = nullptr;
  uint32_t free_count = 0, free_capacity = 0;
};
extern constinit HandleTable handle_table;
/// Inline: every Ref read goes through it.
inline Handled* resolve_handle(HandleId id) {
  if (!id.index || id.index >= handle_table.size) return nullptr;
  const HandleSlot& s = handle_table.slots[id.index];
  return s.generation == id.generation ? s.target : nullptr;
}

/// While instantiate copies a template's component, every Ref that copy makes (a field, an
/// element of a list, a capture of a handler) is noted, so that instantiate can check that the
/// component's remap_refs left none of them naming the template. Null outside a copy. Main
/// thread only.
struct RefCopies;
extern RefCopies* ref_copies;
void note_ref(HandleId* id);
void forget_ref(HandleId* id);
}  // namespace detail

/// A non-owning handle that reads as null once its target is destroyed.
template <class T>
class Ref {
 public:
  constexpr Ref() = default;
  constexpr Ref(std::nullptr_t) {}
  Ref(T* p) : id_(p ? static_cast<const Handled*>(p)->handle_id() : HandleId{}) { noted(); }
  Ref(const Ref& o) : id_(o.id_) { noted(); }
  Ref& operator=(const Ref& o) {
    id_ = o.id_;
    noted();
    return *this;
  }
  ~Ref() {
    if (detail::ref_copies) detail::forget_ref(&id_);
  }

  T* get() const { return static_cast<T*>(detail::resolve_handle(id_)); }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  operator T*() const { return get(); }
  HandleId id() const { return id_; }
  bool operator==(const Ref& o) const { return id_ == o.id_; }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  void noted() {
    if (detail::ref_copies) detail::note_ref(&id_);
  }
  HandleId id_;
};

}  // namespace unveil
