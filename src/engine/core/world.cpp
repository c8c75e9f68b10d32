/*
 * Owns the object tree and drives it: component callbacks, the frame loop, destruction and scene
 * changes. Objects belong to their parent, to the root list or to the template list, while flat
 * component lists hold plain pointers for the per-frame loops. Changes of activity go through
 * sync, which calls awake, on_enable and on_disable and queues start for run_starts. Builds
 * suspend sync until the tree is complete, and deferred destruction waits for sweep. Callbacks may
 * change the tree at nearly every step, so loops work by index or on a swapped-out batch, and Refs
 * tell whether an object is still alive.
 */
#include "engine/core/world.h"

#include <algorithm>
#include <cmath>
#include <typeinfo>

#include "platform/input.h"
#include "platform/log.h"
#include "engine/core/input_state.h"
#include "engine/core/main_thread.h"
#include "engine/core/ref_copies.h"
#include "platform/resources.h"

namespace unveil {

namespace {
// A frame never runs more fixed steps than this; the rest of the backlog is dropped.
constexpr int kMaxFixedStepsPerFrame = 50;
}  // namespace

World& World::get() {
  static World w;
  return w;
}

// ---------------------------------------------------------------------------------------------
// Objects

Object* World::create(std::string_view name, Object* parent, bool as_template) {
  std::unique_ptr<Object> obj(new Object(name));
  Object* raw = obj.get();
  if (parent) shape_changed(*parent);
  // A child takes its template flag and its activity from the parent, so as_template matters only
  // for an object without one.
  if (parent) {
    raw->is_template_ = parent->is_template_;
    raw->parent_ = parent;
    raw->active_in_hierarchy_ = parent->active_in_hierarchy_;
    parent->children_.push_back(std::move(obj));
  } else if (as_template) {
    raw->is_template_ = true;
    templates_.push_back(std::move(obj));
  } else {
    roots_.push_back(std::move(obj));
  }
  return raw;
}

void World::attach(Object& obj, std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->object_ = &obj;
  obj.components_.push_back(std::move(c));
  shape_changed(obj);
  // A template's components are owned but never registered, so they get no callbacks and no place
  // in the frame loops.
  if (obj.is_template_) return;
  raw->registered_ = true;
  raw->slot_ = static_cast<uint32_t>(components_.size());
  components_.push_back(raw);
  unsigned phases = raw->phases();
  if (phases & Component::kUpdatePhase) {
    raw->update_slot_ = static_cast<uint32_t>(updates_.size());
    updates_.push_back(raw);
  }
  if (phases & Component::kFixedUpdatePhase) {
    raw->fixed_slot_ = static_cast<uint32_t>(fixed_updates_.size());
    fixed_updates_.push_back(raw);
  }
  sync(*raw);
}

void World::forget(Component& c) {
  stop_sequences_of(c);
  if (c.registered_) {
    // Entries are nulled, not erased: a loop may be walking the list, and the slots stored in
    // other components must stay right. sweep closes the gaps later.
    components_[c.slot_] = nullptr;
    if (c.update_slot_ != UINT32_MAX) updates_[c.update_slot_] = nullptr;
    if (c.fixed_slot_ != UINT32_MAX) fixed_updates_[c.fixed_slot_] = nullptr;
    c.update_slot_ = c.fixed_slot_ = UINT32_MAX;
    ++free_components_;
    c.registered_ = false;
  }
}

// Compares what a component has been told with its present state and makes the calls that are due.
// Each flag is set before its callback, so a callback that leads back here does not repeat the
// call. Inside a build nothing happens; the walk at its end catches up.
void World::sync(Component& c) {
  if (suspend_ > 0 || !c.object_ || c.object_->is_template_) return;
  Object& o = *c.object_;
  if (!o.active_in_hierarchy_) {
    if (c.enable_notified_) {
      c.enable_notified_ = false;
      stop_sequences_of(c);
      c.on_disable();
    }
    return;
  }
  // awake needs an active object but not an enabled component, so a disabled one still awakes. The
  // wanted state is read afterwards because awake may change it.
  if (!c.awoken_) {
    c.awoken_ = true;
    c.awake();
  }
  bool want = c.enabled_ && o.active_in_hierarchy_ && !o.pending_destroy_;
  if (want && !c.enable_notified_) {
    c.enable_notified_ = true;
    // A component switched off and on before its start is queued twice; run_starts skips the
    // second entry because started_ is set by then.
    if (!c.started_) pending_start_.push_back(Ref<Component>(&c));
    c.on_enable();
  } else if (!want && c.enable_notified_) {
    c.enable_notified_ = false;
    stop_sequences_of(c);
    c.on_disable();
  }
}

void World::sync_tree(Object& obj) {
  if (suspend_ > 0 || obj.is_template_) return;
  // A handler may destroy this very object, so both loops check the Ref before they touch its
  // lists again.
  Ref<Object> alive(&obj);
  // Index loops: a handler may add components or children while we walk.
  for (size_t i = 0; i < obj.components_.size() && alive; ++i) sync(*obj.components_[i]);
  for (size_t i = 0; alive && i < obj.children_.size(); ++i) sync_tree(*obj.children_[i]);
}

void World::end_build() {
  // Builds nest and only the outermost end does the walk: with suspend_ at 2, the first call
  // leaves 1 and returns, and the second reaches 0 and syncs the roots. A call without an open
  // build does nothing.
  if (suspend_ == 0 || --suspend_ > 0) return;
  for (size_t i = 0; i < roots_.size(); ++i) sync_tree(*roots_[i]);
}

void World::reparent(Object& obj, Object* new_parent) {
  std::unique_ptr<Object> owned;
  // From the end: what moves is mostly a recent object (a pool's, moved to the end again).
  auto take = [&](std::vector<std::unique_ptr<Object>>& v) {
    for (auto it = v.end(); it != v.begin();)
      if ((--it)->get() == &obj) {
        owned = std::move(*it);
        v.erase(it);
        return;
      }
  };
  // The object leaves whichever list owns it now. If it is not found there, nothing is changed.
  take(obj.parent_ ? obj.parent_->children_ : (obj.is_template_ ? templates_ : roots_));
  if (!owned) return;
  // Called once under the old parent and again under the new one, so the change is reported from
  // both places in the tree.
  shape_changed(obj);
  obj.parent_ = new_parent;
  shape_changed(obj);
  obj.mark_stale();
  if (new_parent) new_parent->children_.push_back(std::move(owned));
  else (obj.is_template_ ? templates_ : roots_).push_back(std::move(owned));
}

void World::reserve(Object& obj, size_t components, size_t children) {
  obj.components_.reserve(components);
  obj.children_.reserve(children);
}

void World::make_survivor(Object& obj) {
  Object* root = &obj;
  while (root->parent_) root = root->parent_;
  // The flag goes on the root because load_now looks only at roots; the whole tree around obj
  // therefore survives.
  root->survives_load_ = true;
}

namespace {
// Copies depth first, each object before its children, and enters every original with its copy in
// remap. References are not translated here, since their targets may not have been copied yet.
Object* clone_tree(World& w, const Object& src, Object* parent, RefRemap& remap, std::vector<Component*>& made,
                   detail::RefCopies& refs) {
  Object* o = w.create(src.name(), parent, false);
  remap.add(src.handle_id(), o);
  o->set_tag(src.tag());
  o->set_layer(src.layer());
  o->set_local_position(src.local_position());
  o->set_local_rotation(src.local_rotation());
  o->set_local_scale(src.local_scale());
  if (!src.active_self()) o->set_active(false);
  w.reserve(*o, src.component_count(), src.child_count());
  for (size_t i = 0; i < src.component_count(); ++i) {
    // The size of made before the push is the index this copy will get: with two components
    // already made, owner is 2 and made[2] is the copy.
    const Component* c = src.component(i);
    // The Refs the copy makes are noted as its own; none the world itself moves meanwhile.
    refs.owner = made.size();
    refs.copying = true;
    std::unique_ptr<Component> copy = c->clone();
    refs.copying = false;
    remap.add(c->handle_id(), copy.get());
    made.push_back(copy.get());
    w.attach(*o, std::move(copy));
  }
  for (size_t i = 0; i < src.child_count(); ++i) clone_tree(w, *src.child(i), o, remap, made, refs);
  return o;
}

/// A Ref a copied component holds that still names a part of the template after its
/// remap_refs: its list left the Ref out. It is pointed at the copy all the same and reported
/// once per component (a programmer error: whatever else walks the list would miss it).
void point_left_out_refs(const Object& original, const RefRemap& remap, const std::vector<Component*>& made,
                         const detail::RefCopies& refs) {
  std::vector<const Component*> told;
  for (const detail::NotedRef& r : refs.ids) {
    const HandleId mapped = remap.map(*r.id);
    // An unchanged id needs no work: it names something outside the template, or remap_refs has
    // already translated it.
    if (mapped == *r.id) continue;
    *r.id = mapped;
    const Component* c = made[r.owner];
    if (std::find(told.begin(), told.end(), c) != told.end()) continue;
    told.push_back(c);
    log_error(std::string("instantiate: a ") + typeid(*c).name() + " copied from \"" + original.name() +
                   "\" holds a reference its remap_refs leaves out");
  }
}
}  // namespace

// Clones the tree, translates its references, then wakes it, so awake and on_enable see a complete
// copy that points at its own parts. Returns null when the parent belongs to a template.
Object* World::instantiate(const Object& original, Object* parent) {
  if (parent && parent->is_template_) {
    log_error("instantiate: cannot place a copy inside a template");
    return nullptr;
  }
  RefRemap remap;
  std::vector<Component*> made;
  detail::RefCopies refs;
  begin_build();
  Object* copy;
  {
    // Noting lasts through remap_refs, because a Ref that dies there must leave the list before
    // point_left_out_refs writes through the addresses.
    detail::NoteRefCopies noting(refs);
    copy = clone_tree(*this, original, parent, remap, made, refs);
    // This needs the finished tree: a component on the root may refer to the last child, which is
    // cloned after it.
    for (Component* c : made) c->remap_refs(remap);
  }
  point_left_out_refs(original, remap, made, refs);
  // The count is lowered directly, not through end_build, so that only the copy is walked and not
  // every root. Inside an outer build the count stays above 0, sync_tree returns at once and the
  // outer end wakes the copy.
  --suspend_;
  copy->refresh_hierarchy_activity();
  sync_tree(*copy);
  return copy;
}

void World::destroy_later(Object* obj) {
  if (!obj || obj->pending_destroy_) return;
  if (obj->is_template_) {
    log_error("destroy: templates are owned by the resources and never destroyed: " + obj->name());
    return;
  }
  // The flag makes repeated requests harmless. The object stays in the tree until sweep, and if it
  // dies earlier with its parent, the queued Ref just reads empty.
  obj->pending_destroy_ = true;
  shape_changed(*obj);
  destroy_queue_.push_back(Ref<Object>(obj));
}

// Searches depth first in sibling order; pushing in reverse makes the first sibling come off the
// stack first. With roots A and B and a child C of A, the order is A, C, B. An inactive object
// hides its whole subtree.
Object* World::find(std::string_view name) const {
  std::vector<Object*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    Object* o = stack.back();
    stack.pop_back();
    if (!o->active_in_hierarchy_) continue;
    if (o->name_ == name) return o;
    for (auto it = o->children_.rbegin(); it != o->children_.rend(); ++it) stack.push_back(it->get());
  }
  return nullptr;
}

std::vector<Object*> World::roots() const {
  std::vector<Object*> out;
  out.reserve(roots_.size());
  for (auto& r : roots_) out.push_back(r.get());
  return out;
}

// On each object, every on_disable comes before the first on_destroy, and the children follow
// their parent. Components that never awoke get no on_destroy, and clearing the flags first keeps
// each call from happening twice.
void World::notify_destroy(Object& obj) {
  Ref<Object> alive(&obj);
  for (size_t i = 0; alive && i < obj.components_.size(); ++i) {
    Component& c = *obj.components_[i];
    if (c.enable_notified_) {
      c.enable_notified_ = false;
      stop_sequences_of(c);
      c.on_disable();
    }
  }
  for (size_t i = 0; alive && i < obj.components_.size(); ++i) {
    Component& c = *obj.components_[i];
    if (c.awoken_) {
      c.awoken_ = false;
      c.on_destroy();
    }
  }
  for (size_t i = 0; alive && i < obj.children_.size(); ++i) notify_destroy(*obj.children_[i]);
}

void World::destroy_now(Object& obj) {
  Ref<Object> alive(&obj);
  obj.pending_destroy_ = true;
  shape_changed(obj);
  notify_destroy(obj);
  // A handler may have destroyed the object already, in which case obj must not be touched again.
  if (!alive) return;
  cancel_tweens_of(obj);
  std::unique_ptr<Object> owned;
  auto& list = obj.parent_ ? obj.parent_->children_ : roots_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == &obj) {
      // Ownership leaves the list before the object dies, so its destructor runs at the end of
      // this function, when the list is whole again.
      owned = std::move(*it);
      list.erase(it);
      break;
    }
  // owned's destructor releases the subtree: every Ref to it reads empty from here on.
}

void World::sweep() {
  // on_destroy may destroy more objects: keep going until the queue is empty.
  while (!destroy_queue_.empty()) {
    std::vector<Ref<Object>> batch;
    // Swapping leaves an empty queue for on_destroy handlers to fill while this batch is walked.
    batch.swap(destroy_queue_);
    for (auto& r : batch)
      if (Object* o = r.get()) destroy_now(*o);
  }
  // Compacts only when more than 64 entries, and more than a quarter of the list, are empty: 80
  // gaps in 300 entries qualify (320 > 300), 80 in 400 do not. Order is kept, and each slot is
  // rewritten so that forget still clears the right entry.
  if (free_components_ > 64 && free_components_ * 4 > components_.size()) {
    size_t j = 0;
    for (Component* c : components_)
      if (c) {
        c->slot_ = static_cast<uint32_t>(j);
        components_[j++] = c;
      }
    components_.resize(j);
    free_components_ = 0;
    auto compact = [](std::vector<Component*>& list, uint32_t Component::*slot) {
      size_t k = 0;
      for (Component* c : list)
        if (c) {
          c->*slot = static_cast<uint32_t>(k);
          list[k++] = c;
        }
      list.resize(k);
    };
    compact(updates_, &Component::update_slot_);
    compact(fixed_updates_, &Component::fixed_slot_);
  }
}

// ---------------------------------------------------------------------------------------------
// The frame

void World::frame(float real_seconds) {
  detail::run_main_thread_tasks();  // between frames: backends' events (an SDK's) land here
  // Written as a negated test so that NaN becomes 0 along with negative times.
  if (!(real_seconds >= 0)) real_seconds = 0;
  // The cap comes before the time scale, so after a long stall the unscaled time is limited too.
  unscaled_delta_ = std::min(real_seconds, time::kMaxFrameDelta);
  delta_ = unscaled_delta_ * time_scale_;
  now_ += delta_;

  detail::input_begin_frame();
  hooks_.before_frame();
  run_starts();

  accumulator_ += delta_;
  int steps = 0;
  // The small tolerance lets a step run when rounding leaves the sum a hair short of it. That can
  // take the accumulator just below zero, which is why it is raised to 0 afterwards.
  while (accumulator_ >= time::kFixedStep - 1e-7 && steps < kMaxFixedStepsPerFrame) {
    accumulator_ -= time::kFixedStep;
    ++steps;
    run_fixed_step();
  }
  if (steps == kMaxFixedStepsPerFrame) accumulator_ = 0;
  if (accumulator_ < 0) accumulator_ = 0;
  last_fixed_steps_ = steps;

  // Components enabled during the fixed steps start here, so they can take part in this frame's
  // updates.
  run_starts();
  run_updates();
  resume_sequences(false);
  run_invokes();
  run_tweens();
  hooks_.render();
  resume_sequences(true);
  // Destruction follows rendering and the last sequences, so an object marked this frame is still
  // there for both. The scene change comes after it, outside the frame's update loops.
  sweep();
  do_pending_load();
  ++frame_count_;
}

void World::run_starts() {
  // start may enable further components; they land in the fresh queue and start in this same call.
  // One that was disabled while waiting is skipped and queued again when it is next enabled.
  while (!pending_start_.empty()) {
    std::vector<Ref<Component>> batch;
    batch.swap(pending_start_);
    for (auto& r : batch) {
      Component* c = r.get();
      if (!c || c->started_ || !c->enable_notified_) continue;
      c->started_ = true;
      c->start();
    }
  }
}

void World::run_fixed_step() {
  in_fixed_ = true;
  // The count is fixed up front, so components added by a fixed_update wait for a later step.
  // Indexing stays valid when the list grows, and null entries are components already forgotten.
  size_t n = fixed_updates_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = fixed_updates_[i];
    if (c && c->started_ && c->enable_notified_) c->fixed_update();
  }
  hooks_.physics_step(time::kFixedStep);
  in_fixed_ = false;
}

void World::run_updates() {
  size_t n = updates_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = updates_[i];
    if (c && c->started_ && c->enable_notified_) c->update();
  }
}

void World::application_pause(bool paused) {
  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    // Unlike the update loops, this also reaches enabled components that have not started yet.
    if (c && c->enable_notified_) c->on_application_pause(paused);
  }
}

// ---------------------------------------------------------------------------------------------
// Scenes

void World::load_now(const std::string& name, const std::function<void()>& build) {
  // Unload: every root that does not survive goes, with its on_disable/on_destroy steps.
  std::vector<Ref<Object>> doomed;
  // The doomed roots are gathered first because destroy_now edits roots_, and as Refs because one
  // root's handlers may destroy another.
  for (auto& r : roots_)
    if (!r->survives_load_) doomed.push_back(Ref<Object>(r.get()));
  for (auto& r : doomed)
    if (Object* o = r.get()) destroy_now(*o);
  sweep();
  // Delayed calls whose owner went with the old scene are dropped; those of surviving objects
  // stay.
  std::erase_if(delayed_, [](const Delayed& d) { return !d.owner; });
  active_scene_ = name;
  level_loaded_at_ = now_;
  // With sync suspended, awake does not run until the builder has returned and the whole scene
  // exists.
  begin_build();
  build();
  end_build();
}

void World::do_pending_load() {
  if (pending_load_.empty()) return;
  // The request is taken out and cleared before loading, so one made by the new scene's builder is
  // kept for the next frame.
  std::string name = std::move(pending_load_);
  pending_load_.clear();
  scenes::load_scene_now(name);
}

std::vector<Object*> World::template_roots() const {
  std::vector<Object*> out;
  for (const auto& t : templates_) out.push_back(t.get());
  return out;
}

void World::reset() {
  std::vector<Ref<Object>> all;
  for (auto& r : roots_) all.push_back(Ref<Object>(r.get()));
  for (auto& r : all)
    if (Object* o = r.get()) destroy_now(*o);
  destroy_queue_.clear();
  sweep();
  for (auto& r : sequences_) r.dead = true;
  cleanup_sequences();
  delayed_.clear();
  tweens_.clear();
  pending_start_.clear();
  // Templates go without callbacks, as their components never awoke. The Refs held by the template
  // registry then read empty, so a later load builds them afresh.
  templates_.clear();
  components_.clear();
  updates_.clear();
  fixed_updates_.clear();
  free_components_ = 0;
  suspend_ = 0;
  // Cleared, not replaced: ids keep counting, so an owner's stale id never names a new hook.
  hooks_.physics_step.clear();
  hooks_.render.clear();
  hooks_.before_frame.clear();
  delta_ = unscaled_delta_ = 0;
  time_scale_ = 1;
  now_ = level_loaded_at_ = accumulator_ = 0;
  frame_count_ = 0;
  last_fixed_steps_ = 0;
  active_scene_.clear();
  pending_load_.clear();
  detail::clear_main_thread_tasks();
  input::reset();
}

}  // namespace unveil
