/*
 * Notifies both sides of each contact in turn, working through handles because a handler may
 * destroy what the next one needs. Both volumes are checked again before each handler, and the
 * rest of a walk is dropped once either is gone.
 */
#include "engine/physics/trigger_dispatch.h"

namespace unveil {

namespace {
// Testing backend_id as well rules out a volume that has left the simulation since the contact was
// collected.
bool live(const Ref<Collider>& c) {
  Collider* p = c.get();
  return p && p->backend_id != 0 && p->is_active_and_enabled();
}

void notify(const Ref<Collider>& self, const Ref<Collider>& other, std::vector<Ref<Component>>& scratch) {
  if (!live(self) || !live(other)) return;
  // Used only until the first handler runs, since a handler may destroy the object; the second
  // loop relies on the handles alone.
  Object& obj = *self->object();
  // A handler may add or remove components of this object: walk a snapshot of handles.
  scratch.clear();
  for (size_t i = 0; i < obj.component_count(); ++i) scratch.emplace_back(obj.component(i));
  for (auto& ref : scratch) {
    if (!live(self) || !live(other)) return;
    Component* c = ref.get();
    if (c && c->is_active_and_enabled()) c->on_trigger(*other.get());
  }
}
}  // namespace

void dispatch_trigger_contacts(const std::vector<TriggerContact>& contacts) {
  std::vector<Ref<Component>> scratch;
  for (const TriggerContact& c : contacts) {
    notify(c.trigger, c.other, scratch);
    notify(c.other, c.trigger, scratch);
  }
}

}  // namespace unveil
