#pragma once
// The scene of objects: a tree of named objects carrying components, with the lifecycle the game's
// code is written against.
//
// Lifecycle of a component (all on the main thread):
//   awake        once, the first time its object is active in the hierarchy
//   on_enable    each time it becomes enabled and active in the hierarchy
//   start        once, before its first update (after every awake of a scene being loaded)
//   update       once per rendered frame;  fixed_update once per fixed step
//   on_trigger   when a trigger contact begins and at every fixed step while it lasts
//   on_disable   each time it stops being enabled and active; its timed sequences end here
//   on_destroy   when the object is swept at the end of the frame (only if awake ran)
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/handle.h"
#include "platform/placement.h"

namespace unveil {

class Object;
class Component;
class Collider;
class Sequence;
struct ComponentType;
class World;

/// Maps the handles of a template's tree to the objects and components of its copy, so that a
/// copied component's references to parts of its own template point into the copy.
class RefRemap {
 public:
  template <class T>
  void operator()(Ref<T>& r) const {
    // Templates are small trees: a flat list beats a hash map (no allocation per entry).
    for (auto& [from, to] : map_)
      if (from == r.id()) {
        r = Ref<T>(static_cast<T*>(to));
        return;
      }
  }
  void add(HandleId from, Handled* to) { map_.emplace_back(from, to); }
  void clear() { map_.clear(); }
  /// The copy's handle for a template's `id`; `id` itself when it names no part of the template.
  HandleId map(HandleId id) const {
    for (auto& [from, to] : map_)
      if (from == id) return to->handle_id();
    return id;
  }

 private:
  std::vector<std::pair<HandleId, Handled*>> map_;
};

/// Identifies a running timed sequence of a component; zero is none.
using SequenceId = HandleId;

class Component : public Handled {
 public:
  Component() = default;
  Component(const Component& o) : Handled(o), enabled_(o.enabled_) {}
  Component& operator=(const Component&) = delete;
  ~Component() override;

  Object* object() const { return object_; }
  bool enabled() const { return enabled_; }
  /// Synchronous: on_enable/on_disable run before it returns when the effective state changes.
  void set_enabled(bool on);
  /// Enabled and its object active in the hierarchy.
  bool is_active_and_enabled() const;

  /// Runs `seq` at once until its first wait; it then resumes as its waits end. Ends when this
  /// component is disabled or destroyed.
  SequenceId start_sequence(Sequence seq);
  void stop_sequence(SequenceId id);
  void stop_all_sequences();
  /// Calls the message handler `method` of this component after `seconds` of game time.
  void invoke(std::string_view method, float seconds);
  void cancel_invoke(std::string_view method = {});
  bool is_invoking(std::string_view method) const;

  /// The per-step calls a class has work in; the world calls a component only in those.
  enum Phase : unsigned { kUpdatePhase = 1, kFixedUpdatePhase = 2 };
  virtual unsigned phases() const { return kUpdatePhase | kFixedUpdatePhase; }

  virtual void awake() {}
  virtual void on_enable() {}
  virtual void start() {}
  virtual void update() {}
  virtual void fixed_update() {}
  virtual void on_disable() {}
  virtual void on_destroy() {}
  virtual void on_trigger(Collider& /*other*/) {}
  virtual void on_application_pause(bool /*paused*/) {}
  /// Runs the operation named `name` if this component has one; returns whether it did.
  virtual bool on_message(std::string_view /*name*/) { return false; }

  /// A copy with the same field values, for template instantiation.
  virtual std::unique_ptr<Component> clone() const = 0;
  /// sizeof the most derived class (Behaviour supplies it; 0 outside that scheme).
  virtual size_t object_size() const { return 0; }
  /// The class identity (see Behaviour); null for classes outside that scheme.
  virtual const ComponentType* component_type() const { return nullptr; }
  /// Rewrites references that point into the template being copied (see RefRemap): every Ref
  /// the component holds, in its fields and in its lists. instantiate checks the list against the
  /// Refs the copy really made and reports one left out (see detail::RefCopies).
  virtual void remap_refs(const RefRemap& /*m*/) {}

 private:
  friend class Object;
  friend class World;
  Object* object_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool enable_notified_ = false;
  bool started_ = false;
  bool registered_ = false;
  uint32_t slot_ = 0;
  uint32_t update_slot_ = UINT32_MAX, fixed_slot_ = UINT32_MAX;  // in the world's phase lists
};

/// Base for the game's components: supplies clone() through the derived class's copy constructor.
/// Identity of a component class for fast type queries: one per Behaviour class, linked to the
/// identity of the Behaviour it derives from.
struct ComponentType {
  const ComponentType* base;
};

namespace detail {
template <class T>
concept OwnComponentType = requires { typename T::self_type; } && std::is_same_v<typename T::self_type, T>;
template <class T>
const ComponentType* base_type_of() {
  if constexpr (OwnComponentType<T>) return T::static_component_type();
  else return nullptr;
}
}  // namespace detail

/// Base of a component interface the engine implements (the game adds it through a function of
/// the interface's header): the class identity that get_component<Derived> matches the engine's
/// class by, and no copy of its own.
template <class Derived, class Base = Component>
class ComponentInterface : public Base {
 public:
  using self_type = Derived;
  static const ComponentType* static_component_type() {
    static const ComponentType t{detail::base_type_of<Base>()};
    return &t;
  }
  const ComponentType* component_type() const override { return static_component_type(); }
};

/// Base for the game's components: supplies clone() through the derived class's copy constructor,
/// and the class identity that get_component uses instead of a dynamic_cast.
template <class Derived, class Base = Component>
class Behaviour : public ComponentInterface<Derived, Base> {
 public:
  /// A class that declares no update (or fixed_update) of its own, nor has a base that does, is
  /// left out of that phase's list.
  unsigned phases() const override {
    unsigned p = 0;
    if constexpr (!std::is_same_v<decltype(&Derived::update), void (Component::*)()>) p |= Component::kUpdatePhase;
    if constexpr (!std::is_same_v<decltype(&Derived::fixed_update), void (Component::*)()>)
      p |= Component::kFixedUpdatePhase;
    return p;
  }
  std::unique_ptr<Component> clone() const override {
    return std::make_unique<Derived>(static_cast<const Derived&>(*this));
  }
  size_t object_size() const override { return sizeof(Derived); }
};

/// `c` as a T, or null. Classes with their own Behaviour identity are matched by walking the
/// identity chain (no RTTI string compares); any other class falls back to dynamic_cast.
template <class T>
T* component_cast(Component* c) {
  if constexpr (detail::OwnComponentType<T>) {
    const ComponentType* want = T::static_component_type();
    for (const ComponentType* t = c->component_type(); t; t = t->base)
      if (t == want) return static_cast<T*>(c);
    return nullptr;
  } else {
    return dynamic_cast<T*>(c);
  }
}
template <class T>
const T* component_cast(const Component* c) {
  return component_cast<T>(const_cast<Component*>(c));
}

class Object final : public Handled {
 public:
  ~Object() override;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  const std::string& name() const { return name_; }
  void set_name(std::string_view n) { name_ = n; }
  const std::string& tag() const { return tag_; }
  void set_tag(std::string_view t) { tag_ = t; }
  bool compare_tag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  void set_layer(int l) { layer_ = l; }

  bool active_self() const { return active_self_; }
  bool active_in_hierarchy() const { return active_in_hierarchy_; }
  /// Synchronous; setting the value it already has runs nothing.
  void set_active(bool on);

  Object* parent() const { return parent_; }
  size_t child_count() const { return children_.size(); }
  Object* child(size_t i) const { return i < children_.size() ? children_[i].get() : nullptr; }
  /// First direct child of that exact name, active or not; null when none.
  Object* find_child(std::string_view child_name) const;
  /// First object of that exact name below this one, depth first, active or not; null when none.
  Object* find_descendant(std::string_view name) const;
  /// Moves this object under `new_parent` (null: to the scene root), keeping its world pose when
  /// `keep_world` is set. A template object cannot move into the scene or back.
  void set_parent(Object* new_parent, bool keep_world = true);
  /// Release from the parent keeping the world pose.
  void detach() { set_parent(nullptr, true); }
  /// Moves this object to the end of its parent's children (or of the scene's roots): drawn,
  /// walked and found after its siblings, as an object created now would be.
  void set_as_last_sibling();
  bool is_template() const { return is_template_; }

  template <class T, class... Args>
  T* add_component(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    attach_component(std::move(c));
    return raw;
  }
  template <class T>
  T* get_component() const {
    for (auto& c : components_)
      if (auto* t = component_cast<T>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* get_component_in_children(bool include_inactive = false) const {
    if (auto* t = get_component<T>(); t && (include_inactive || active_in_hierarchy_)) return t;
    for (auto& ch : children_)
      if (auto* t = ch->get_component_in_children<T>(include_inactive)) return t;
    return nullptr;
  }
  template <class T>
  void get_components_in_children(std::vector<T*>& out, bool include_inactive = false) const {
    if (!include_inactive && !active_in_hierarchy_) return;
    for (auto& c : components_)
      if (auto* t = component_cast<T>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->get_components_in_children<T>(out, include_inactive);
  }
  size_t component_count() const { return components_.size(); }
  Component* component(size_t i) const { return i < components_.size() ? components_[i].get() : nullptr; }

  // Placement.
  vec3 local_position() const { return placement_.local_position; }
  void set_local_position(vec3 p) {
    placement_.local_position = p;
    placed();
  }
  quat local_rotation() const { return placement_.local_rotation; }
  void set_local_rotation(quat q) {
    placement_.local_rotation = q;
    placed();
  }
  vec3 local_scale() const { return placement_.local_scale; }
  void set_local_scale(vec3 s) {
    placement_.local_scale = s;
    placed();
  }
  vec3 local_euler_angles() const { return placement_.local_rotation.euler_angles(); }
  void set_local_euler_angles(vec3 degrees) { set_local_rotation(quat::euler(degrees)); }
  vec3 position() const;
  void set_position(vec3 p);
  quat rotation() const;
  void set_rotation(quat q);
  vec3 euler_angles() const { return rotation().euler_angles(); }
  void set_euler_angles(vec3 degrees) { set_rotation(quat::euler(degrees)); }
  /// Turns by Euler angles (degrees) about the object's own axes.
  void rotate(vec3 degrees) { set_local_rotation((placement_.local_rotation * quat::euler(degrees)).normalized()); }
  /// Turns by Euler angles (degrees) about the world axes.
  void rotate_world(vec3 degrees);
  vec3 forward() const { return rotation() * vec3::forward(); }
  vec3 right() const { return rotation() * vec3::right(); }
  vec3 up() const { return rotation() * vec3::up(); }
  /// The local placement as a matrix; cached like the world one.
  const mat4& local_matrix() const {
    if (local_stale_) {
      local_matrix_ = placement_.local_matrix();
      local_stale_ = false;
    }
    return local_matrix_;
  }
  /// Cached: recomputed only after this object or an ancestor moved.
  const mat4& local_to_world() const {
    if (world_stale_) refresh_world();
    return world_matrix_;
  }
  vec3 lossy_scale() const;

  /// The object (a root) and its subtree survive scene loads.
  void dont_destroy_on_load();
  bool survives_load() const { return survives_load_; }
  bool pending_destroy() const { return pending_destroy_; }

 private:
  friend class World;
  explicit Object(std::string_view name) : name_(name) {}
  void attach_component(std::unique_ptr<Component> c);
  void refresh_hierarchy_activity();
  /// A stale object's descendants are all stale, so marking stops at the first stale one.
  void moved() {
    if (!world_stale_) mark_stale();
  }
  void mark_stale();
  void placed() {
    local_stale_ = true;
    moved();
  }
  void refresh_world() const;

  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool active_self_ = true;
  bool active_in_hierarchy_ = true;
  bool is_template_ = false;
  bool survives_load_ = false;
  bool pending_destroy_ = false;
  uint64_t shape_version_ = 0;  // on a root: see World::shape_version
  Placement placement_;
  mutable mat4 world_matrix_;     // valid while !world_stale_
  mutable quat world_rotation_;   // likewise
  mutable mat4 local_matrix_;
  mutable bool world_stale_ = true;
  mutable bool local_stale_ = true;
  Object* parent_ = nullptr;
  std::vector<std::unique_ptr<Object>> children_;
  std::vector<std::unique_ptr<Component>> components_;
};

/// Objects and components created while a batch is open run no lifecycle step until the outermost
/// batch closes; then every awake and on_enable runs in tree order, as when a scene loads. Use it to
/// build a group of objects whose fields must be set before they wake.
class BuildBatch {
 public:
  BuildBatch();
  ~BuildBatch();
  BuildBatch(const BuildBatch&) = delete;
  BuildBatch& operator=(const BuildBatch&) = delete;
};

/// Creates an object in the current scene (or, under a template parent, in that template).
Object* create_object(std::string_view name, Object* parent = nullptr);
/// Creates the root of a new object template: it lives outside the scene and runs no lifecycle.
Object* create_template(std::string_view name);
/// A deep copy of `original`'s tree (objects, components and their field values) under `parent`
/// (null: the scene root). Its awake/on_enable steps run before this returns.
Object* instantiate(const Object& original, Object* parent = nullptr);
/// Destroys the object and its subtree at the end of the frame. Destroying twice is harmless.
void destroy(Object* obj);
/// New handles for `obj` and every object under it (Handled::renew_handle), for pools: Refs taken
/// before read empty, as if the objects had been destroyed, while they live on. Refs that the
/// subtree's components hold to objects of the subtree are re-pointed (as instantiate does for a
/// copy). Components keep their handles: the backends know them by those.
void renew_handles(Object& obj);
/// First active root-level-or-below object with that name, in tree order; null when none.
Object* find_object(std::string_view name);
/// The objects at the root of the current scene, in creation order.
std::vector<Object*> scene_roots();

/// Runs the handler `name` on every component of `obj` that has one. No receiver: one error line.
void send_message(Object& obj, std::string_view name);
/// The same, on `obj` and every descendant.
void broadcast_message(Object& obj, std::string_view name);

}  // namespace unveil
