/*
 * Carries the behaviour of scene objects and their components: activity, parenting, world
 * placement, handles and messages. An object stores its local placement and derives the world
 * values through its parent, caching matrix and rotation until they are marked stale. Changes to
 * the tree and to component lifetimes go through the World singleton, which is told to sync after
 * activity changes, except for templates.
 */
#include "engine/core/world.h"
#include "platform/log.h"

namespace unveil {

Object::~Object() = default;

// The whole subtree's activity flags are settled before sync_tree runs, so World sees the new
// state.
void Object::set_active(bool on) {
  if (active_self_ == on) return;
  active_self_ = on;
  World::shape_changed(*this);
  refresh_hierarchy_activity();
  if (!is_template_) World::get().sync_tree(*this);
}

void Object::refresh_hierarchy_activity() {
  bool now = active_self_ && (parent_ ? parent_->active_in_hierarchy_ : true);
  // An unchanged result cannot alter any descendant, so the walk stops here. Switching on a child
  // of an inactive parent ends at this line.
  if (now == active_in_hierarchy_) return;
  active_in_hierarchy_ = now;
  for (auto& ch : children_) ch->refresh_hierarchy_activity();
}

Object* Object::find_child(std::string_view child_name) const {
  for (auto& ch : children_)
    if (ch->name_ == child_name) return ch.get();
  return nullptr;
}

// Depth first: a match below an earlier child wins over a later child of that name.
Object* Object::find_descendant(std::string_view name) const {
  for (auto& ch : children_) {
    if (ch->name_ == name) return ch.get();
    if (Object* d = ch->find_descendant(name)) return d;
  }
  return nullptr;
}

// A refused move logs an error and leaves the tree as it was. With keep_world the local values are
// recomputed to hold the old world placement; without it they stay, and the object moves with its
// new parent.
void Object::set_parent(Object* new_parent, bool keep_world) {
  if (new_parent == parent_) return;
  if (new_parent && new_parent->is_template_ != is_template_) {
    log_error("an object cannot move between a template and the scene: " + name_);
    return;
  }
  // The walk starts at new_parent itself, so parenting an object to itself is refused too.
  for (Object* p = new_parent; p; p = p->parent_)
    if (p == this) {
      log_error("an object cannot become its own descendant: " + name_);
      return;
    }
  // Read before reparent, because afterwards these would be derived from the new parent.
  vec3 wp = position(), ws = lossy_scale();
  quat wr = rotation();
  World::get().reparent(*this, new_parent);
  if (keep_world) {
    set_position(wp);
    set_rotation(wr);
    vec3 ps = parent_ ? parent_->lossy_scale() : vec3::one();
    // World scale 6 under a parent of scale 2 becomes local 3; a zero parent scale keeps the world
    // value rather than dividing by it.
    auto div = [](float a, float b) { return b != 0 ? a / b : a; };
    set_local_scale({div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)});
  }
  refresh_hierarchy_activity();
  if (!is_template_) World::get().sync_tree(*this);
}

// Goes straight to World because set_parent returns early when the parent is unchanged.
void Object::set_as_last_sibling() { World::get().reparent(*this, parent_); }

void Object::mark_stale() {
  world_stale_ = true;
  for (auto& ch : children_) ch->moved();
}

// Reading the parent's rotation refreshes a stale parent first, so staleness resolves upwards, on
// demand.
void Object::refresh_world() const {
  if (parent_) {
    world_matrix_ = parent_->local_to_world() * local_matrix();
    world_rotation_ = parent_->rotation() * placement_.local_rotation;
  } else {
    world_matrix_ = local_matrix();
    world_rotation_ = placement_.local_rotation;
  }
  world_stale_ = false;
}

vec3 Object::position() const {
  return parent_ ? parent_->local_to_world().transform_point(placement_.local_position) : placement_.local_position;
}

void Object::set_position(vec3 p) {
  set_local_position(parent_ ? parent_->local_to_world().inverse().transform_point(p) : p);
}

quat Object::rotation() const {
  if (world_stale_) refresh_world();
  return world_rotation_;
}

// World rotation is parent * local, so the parent's inverse goes on the left to get the local one
// back.
void Object::set_rotation(quat q) {
  set_local_rotation(parent_ ? (parent_->rotation().inverse() * q).normalized() : q.normalized());
}

// The turn multiplies from the left, which makes it act about world axes rather than the object's
// own.
void Object::rotate_world(vec3 degrees) { set_rotation((quat::euler(degrees) * rotation()).normalized()); }

// Multiplies local scales up the chain and ignores rotation, so it is not exact when a rotated
// child sits under a non-uniformly scaled parent.
vec3 Object::lossy_scale() const {
  vec3 s = placement_.local_scale;
  for (const Object* p = parent_; p; p = p->parent_) s = scale(s, p->placement_.local_scale);
  return s;
}

void Object::dont_destroy_on_load() { World::get().make_survivor(*this); }

void Object::attach_component(std::unique_ptr<Component> c) { World::get().attach(*this, std::move(c)); }

Component::~Component() { World::get().forget(*this); }

// Before the component has an object, only the flag is stored.
void Component::set_enabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (object_) World::shape_changed(*object_);
  if (object_ && !object_->is_template()) World::get().sync(*this);
}

bool Component::is_active_and_enabled() const { return enabled_ && object_ && object_->active_in_hierarchy(); }

SequenceId Component::start_sequence(Sequence seq) { return World::get().start_sequence(*this, std::move(seq)); }
void Component::stop_sequence(SequenceId id) { World::get().stop_sequence(id); }
void Component::stop_all_sequences() { World::get().stop_sequences_of(*this); }
void Component::invoke(std::string_view method, float seconds) { World::get().invoke(*this, method, seconds); }
void Component::cancel_invoke(std::string_view method) { World::get().cancel_invoke(*this, method); }
bool Component::is_invoking(std::string_view method) const { return World::get().is_invoking(*this, method); }

BuildBatch::BuildBatch() { World::get().begin_build(); }
BuildBatch::~BuildBatch() { World::get().end_build(); }

Object* create_object(std::string_view name, Object* parent) { return World::get().create(name, parent, false); }
Object* create_template(std::string_view name) { return World::get().create(name, nullptr, true); }
Object* instantiate(const Object& original, Object* parent) { return World::get().instantiate(original, parent); }
void destroy(Object* obj) { World::get().destroy_later(obj); }

// Gives the object and its descendants new handles, so handles held from before no longer match,
// then lets their components translate references within the tree. Every handle is renewed before
// any reference is remapped, since a component may point to an object later in the list. The
// shared static buffers rule out nested or concurrent calls.
void renew_handles(Object& obj) {
  // Kept between calls: a pool renews a whole sub-stage of blocks at a time.
  static RefRemap remap;
  static std::vector<Object*> tree;
  remap.clear();
  tree.assign(1, &obj);
  // Indexed because push_back grows the list during the walk and could invalidate iterators.
  for (size_t i = 0; i < tree.size(); ++i) {
    Object* o = tree[i];
    HandleId old = o->handle_id();
    o->renew_handle();
    remap.add(old, o);
    for (size_t k = 0; k < o->child_count(); ++k) tree.push_back(o->child(k));
  }
  for (Object* o : tree)
    for (size_t k = 0; k < o->component_count(); ++k) o->component(k)->remap_refs(remap);
}
Object* find_object(std::string_view name) { return World::get().find(name); }
std::vector<Object*> scene_roots() { return World::get().roots(); }

namespace {
// Every component is offered the message, even after one has handled it; an inactive object takes
// none.
bool deliver(Object& obj, std::string_view name) {
  bool handled = false;
  if (!obj.active_in_hierarchy()) return false;
  for (size_t i = 0; i < obj.component_count(); ++i)
    if (Component* c = obj.component(i); c && c->on_message(name)) handled = true;
  return handled;
}
bool deliver_tree(Object& obj, std::string_view name) {
  bool handled = deliver(obj, name);
  for (size_t i = 0; i < obj.child_count(); ++i)
    if (Object* ch = obj.child(i)) handled = deliver_tree(*ch, name) || handled;
  return handled;
}
}  // namespace

// An inactive object counts as having no receiver, so this logs the error for it as well.
void send_message(Object& obj, std::string_view name) {
  if (!deliver(obj, name))
    log_error("message \"" + std::string(name) + "\" to \"" + obj.name() + "\" has no receiver");
}

void broadcast_message(Object& obj, std::string_view name) {
  if (!deliver_tree(obj, name))
    log_error("message \"" + std::string(name) + "\" to \"" + obj.name() + "\" and its children has no receiver");
}

}  // namespace unveil
